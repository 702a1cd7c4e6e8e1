#pragma once

#include "link/work_states.h"

// Retries, keep-alive pacing and the communication time-out of the work loop. UI thread.
namespace communication {

inline constexpr int initRetryFirstMs = 3000;  // first retry timer after CMD_INIT
inline constexpr int retryChainStartMs = 500;  // first canRetry of a wait state
inline constexpr int retryChainStepMs = 1000;  // later steps; also the start after a block request or write
inline constexpr int retryTicksForRepeat = 3;
inline constexpr int retryRoundsForGiveUp = 3;
inline constexpr int keepAliveSpacingMs = 300;
inline constexpr int keepAlivePollMs = 200;
inline constexpr int communicationTimerPeriodMs = 20;
inline constexpr int communicationTimeoutMs = 5000;

// Called by a wait state in a pass without a usable frame: -1 keep waiting, 0 repeat the
// request, 1 give up.
int canRetry();
// canRetry acted on by a wait state: 0 sets requestState (the request goes out again), 1 gives
// up the port (COMSTATE_DISCONNECTED). Gives canRetry's answer.
int retryOrGiveUp(SerialStates requestState);
// Starts a retry chain: after ms, handleRetryTimeout counts one expiry and re-arms with
// 1000 ms until three expiries were counted.
void retryTimeout(int ms);
void handleRetryTimeout();
// Cancels every running retry chain. Each request cancels the chains before it starts its own,
// so old chains never count into the new request's retryTicks.
void cancelRetryTimers();
// Starts the retry chain of a new request: cancels the old chains, retryTicks to 0.
void startRequestRetries(int firstMs);

// True when a keep-alive check is due: more than 300 ms after the last true.
bool wait();

// (Re)starts the periodic communication time-out check.
void createCommunicationTimer();
void cancelCommunicationTimer();
// Ends the connection when the keep-alive poll has run more than 5000 ms past the last
// received byte.
void handleCommunicationTimeout();

} // namespace communication
