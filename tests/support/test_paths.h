#pragma once

#include <QString>

// Where the build put the programs under test and where the sources lie. Kept out of the
// compile definitions so that the test objects carry no absolute paths and a new clone reuses
// them from the compiler cache; the definitions live in one generated file.
namespace testPaths {
QString cliProgram();
QString hostProgram();
QString ptyShim();
QString sourceDir();
} // namespace testPaths
