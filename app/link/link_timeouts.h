#pragma once

// Retries, keep-alive pacing and the communication time-out of the work loop (Connection's
// members in link_timeouts.cpp).
inline constexpr int initRetryFirstMs = 3000; // first retry timer after CMD_INIT
inline constexpr int retryChainStartMs = 500; // first canRetry of a wait state
inline constexpr int retryChainStepMs = 1000; // later steps; also the start after a block request or write
inline constexpr int retryTicksForRepeat = 3;
inline constexpr int retryRoundsForGiveUp = 3;
inline constexpr int keepAliveSpacingMs = 300;
inline constexpr int keepAlivePollMs = 200;
inline constexpr int communicationTimerPeriodMs = 20;
inline constexpr int communicationTimeoutMs = 5000;
