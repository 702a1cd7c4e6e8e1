#pragma once

// Makes the program hold what a complete read of the simulated device with this identification
// code gives: identity, image, screens, and the image the change lists compare with.
void readSimulatedDevice(int code);
