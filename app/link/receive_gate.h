#pragma once

#include <QByteArray>
#include <QList>
#include <functional>
#include <mutex>

// Frames on their way from a port to the work loop. A port's reader feeds received bytes from
// its own thread (a worker for machine ports, the UI thread for simulated ones); the gate
// assembles frames there, keeps at most a bounded number of bytes for the UI thread, and wakes
// it once something is ready (a frame, or bytes outside any frame; never half a frame), once
// until the UI thread takes it. Thread-safe.
//
// A device speaks only when spoken to: between two writes of the program it may send at most
// answerBudgetBytes. Past that the device floods the line: everything after is dropped and one
// Flooded item tells the UI thread, so nothing grows however fast the bytes come.
class ReceiveGate {
public:
    // The longest frame the protocol has (a block answer: LEN 66).
    static constexpr int maxFrameLength = 70;
    // Bytes a device may send between two writes: several of the longest frames, with room for
    // a repeated answer and line noise.
    static constexpr int answerBudgetBytes = 16 * maxFrameLength;

    struct Item {
        enum class Kind {
            Frame,   // a complete frame (STX .. ETX, LEN + 4 bytes)
            Raw,     // received bytes as they came (firmware mode)
            Stray,   // bytes outside a frame, dropped (kept for the trace)
            NoEtx,   // a frame-long run without its ETX, dropped
            TooLong, // a complete frame longer than maxFrameLength, dropped
            Flooded, // the device sent more than answerBudgetBytes since the last write
        };
        Kind kind;
        QByteArray bytes;
    };

    // wake is called (on the feeding thread) when the first item becomes ready after a take.
    explicit ReceiveGate(std::function<void()> wake);

    // Received bytes, in order.
    void feed(const QByteArray& bytes);
    // The program wrote to the device: a new answer may come. raw: firmware mode, where bytes
    // are handed over as they come instead of being assembled. With resetAssembly a partly
    // received frame is abandoned.
    void wrote(bool raw, bool resetAssembly);
    // Firmware mode on or off without a write (the UI thread hands bytes over itself).
    void setRawMode(bool raw);
    // Everything ready, oldest first; the next feed wakes again.
    QList<Item> take();

private:
    void assemble(char b);
    void push(Item::Kind kind, QByteArray bytes);

    std::mutex _mutex;
    std::function<void()> _wake;
    QList<Item> _ready;
    QByteArray _frame; // the frame being assembled
    QByteArray _stray; // bytes outside a frame since the last item
    QByteArray _raw;   // firmware mode: bytes not yet taken
    qsizetype _readyBytes = 0;
    int _budget = answerBudgetBytes;
    bool _rawMode = false;
    bool _flooded = false;
    bool _wakePending = false;
    bool _newItem = false; // this feed made an item (half a frame is none)
};
