/*
 * Turns bytes fed from a reader thread into items for the UI thread, all under one mutex. feed
 * spends the budget that wrote refills, then either keeps the bytes raw or passes them to
 * assemble, which pushes items. take empties what is ready and re-arms the single wake.
 */
#include "link/receive_gate.h"

#include "link/frames.h"

#include <algorithm>

ReceiveGate::ReceiveGate(std::function<void()> wake) : _wake(std::move(wake)) {}

void ReceiveGate::feed(const QByteArray& bytes) {
    bool wake = false;
    {
        const std::lock_guard<std::mutex> lock(_mutex);
        // Nothing in this class clears _flooded, so once flooded every later feed is dropped.
        if (_flooded || bytes.isEmpty()) {
            return;
        }
        // A negative budget counts as zero: with 1120 left and 1200 bytes fed, 1120 are kept and
        // the shortfall marks the flood below.
        const qsizetype allowed = std::min<qsizetype>(bytes.size(), std::max(_budget, 0));
        _budget -= static_cast<int>(allowed);
        _newItem = false;
        if (_rawMode) {
            _raw.append(bytes.constData(), allowed);
        } else {
            for (qsizetype i = 0; i < allowed; ++i) {
                assemble(bytes.at(i));
            }
            if (!_stray.isEmpty()) {
                push(Item::Kind::Stray, std::exchange(_stray, QByteArray()));
            }
        }
        // Whatever waits for the UI thread never holds more than two budgets: one answer not
        // yet taken when the next request went out.
        if (allowed < bytes.size() || _readyBytes + _raw.size() > 2 * answerBudgetBytes) {
            _flooded = true;
            _ready.clear();
            _readyBytes = 0;
            _raw.clear();
            _frame.clear();
            push(Item::Kind::Flooded, {});
        }
        if ((_newItem || !_raw.isEmpty()) && !_wakePending) {
            _wakePending = true;
            wake = true;
        }
    }
    // The wake runs after the lock is released, so a wake that calls take on the same thread does
    // not lock the mutex a second time.
    if (wake && _wake) {
        _wake();
    }
}

void ReceiveGate::assemble(char b) {
    if (_frame.isEmpty()) {
        if (b != frames::STX) {
            _stray.append(b);
            return;
        }
        if (!_stray.isEmpty()) {
            push(Item::Kind::Stray, std::exchange(_stray, QByteArray()));
        }
        // A frame not yet taken is dropped: only the later frame reaches the work loop.
        for (qsizetype i = _ready.size() - 1; i >= 0; --i) {
            if (_ready.at(i).kind == Item::Kind::Frame) {
                _readyBytes -= _ready.at(i).bytes.size();
                _ready.removeAt(i);
            }
        }
        _frame.append(b);
        return;
    }
    _frame.append(b);
    // The second byte is LEN and a frame is LEN + 4 bytes: LEN 3 gives 7, so the frame closes on
    // its seventh byte, which must be ETX.
    const int length = static_cast<quint8>(_frame.at(1)) + 4;
    if (_frame.size() < length) {
        return;
    }
    QByteArray frame = std::exchange(_frame, QByteArray());
    if (b != frames::ETX) {
        push(Item::Kind::NoEtx, std::move(frame));
    } else if (frame.size() > maxFrameLength) {
        push(Item::Kind::TooLong, std::move(frame));
    } else {
        push(Item::Kind::Frame, std::move(frame));
    }
}

void ReceiveGate::push(Item::Kind kind, QByteArray bytes) {
    _readyBytes += bytes.size();
    _newItem = true;
    _ready.append({kind, std::move(bytes)});
}

void ReceiveGate::wrote(bool raw, bool reset) {
    const std::lock_guard<std::mutex> lock(_mutex);
    _budget = answerBudgetBytes;
    _rawMode = raw;
    if (reset || raw) {
        _frame.clear();
    }
}

void ReceiveGate::setRawMode(bool raw) {
    const std::lock_guard<std::mutex> lock(_mutex);
    _rawMode = raw;
}

QList<ReceiveGate::Item> ReceiveGate::take() {
    const std::lock_guard<std::mutex> lock(_mutex);
    _wakePending = false;
    // Raw bytes come after the assembled items, as one Raw item.
    QList<Item> items = std::exchange(_ready, {});
    _readyBytes = 0;
    if (!_raw.isEmpty()) {
        items.append({Item::Kind::Raw, std::exchange(_raw, QByteArray())});
    }
    return items;
}
