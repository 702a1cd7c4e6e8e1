#pragma once

#include "core/scheduler.h"
#include "core/serial_port.h"
#include "link/connection_listener.h"
#include "link/ended_work.h"
#include "link/firmware_file.h"
#include "link/operation_clock.h"
#include "link/port_order.h"
#include "link/port_search.h"
#include "link/work_loop.h"
#include "link/work_states.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

class ReceiveGate;

// One connection to a device: the device's facts, the port, the work loop with its time-outs and
// retries, and a firmware update. Its owner (the window, the command line's session, a test)
// makes it with the listener that hears its events and passes it to whatever needs it; nothing
// of a connection lives outside it, so two connections in one process never touch each other.
// Public members are the facts and state the layers above read (and tests set). UI thread.
class Connection {
public:
    // ports: where the search lists and opens ports; nullptr for the platform's.
    explicit Connection(ConnectionListener& listener, SerialPortProvider* ports = nullptr);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // ---- The device's facts, set at identification and kept until the next one.
    DeviceType currentDeviceType = DeviceType::NONE;
    QString deviceTypeName;
    int deviceCode = 0;                                        // raw identification code
    QString devicePicture = QStringLiteral("images/logo.png"); // picture resource the home tab shows
    int programDataSize = 0;                                   // 780 or 12287 once identified
    QByteArray programData; // the programming image; null until a port opens
    // Bytes from here on are the device's own record (a pager's logbook): a write leaves them as
    // the device holds them at that moment. Set at identification; no record before.
    int deviceRecordStart = std::numeric_limits<int>::max();
    QString serialNumber;              // as the identification gave it (may carry spaces)
    QString firmwareVersion;           // the identification's software version, letters and digits only
    bool identifiedSinceStart = false; // a device has answered an identification on this connection
    // Whether the device's frames are held to their SUM: set at identification from whether the
    // identification answer's SUM is the program's (true until then).
    bool checksumsChecked = true;
    // A confirmed write is read back and handed to the listener's writeReadBack before the save
    // completes (set by the layer above before each save).
    bool verifyAfterWrite = false;
    // A connection was started with the connect button (cleared by disconnect).
    bool connectionActive = false;

    // ---- The port.
    std::shared_ptr<SerialPort> serialPort;
    QString currentPortName;
    int portIndex = 0;                 // position of the next port to try
    std::optional<QByteArray> rxFrame; // last complete frame not yet consumed

    // ---- The work loop.
    SerialStates currentSerialState = SerialStates::COMSTATE_DISCONNECTED;
    SerialStates prevSerialState =
        SerialStates::COMSTATE_CLOSE_PORT; // wait state whose retry counters were last reset
    WaitResponse waitResponse = WaitResponse::NOT_WAITING;
    int readFrameNo = 0;
    int writeFrameNo = 0;
    int retryTicks = 0;
    int retryRounds = 0;
    // Local time stamps in milliseconds since the epoch (scheduler clock); 0 until first set.
    qint64 startTime = 0;
    qint64 endTime = 0;
    qint64 startComTime = 0;
    std::optional<Scheduler::TimerId> communicationTimer;
    int stepDelay = 50; // milliseconds between two passes of the work loop
    std::function<void()> refreshCallback;
    OperationClock operationClock;

    // ---- A firmware update.
    std::optional<firmware::ChosenFile> chosenFirmware; // nothing until a file was read
    QList<QByteArray> fwList;                           // the text file's lines
    QByteArray fwData;                                  // the binary file
    int fwPosition = 0;
    int fwBlockNo = 0;
    bool fwBinary = false;
    bool fwRawMode = false;
    double fwProgress = 0.0; // 0.0 to 1.0, the update tab's bar
    int fwResends = 0;       // blocks or lines sent again (after a NAK or silence) in this update

    // ---- Starting and ending (serial_link.cpp).
    // Starts a connection: the port scan, identification, reading the image, keep-alive. The
    // redraw callback is called whenever the window should show new connection state.
    void connect(std::function<void()> refresh);
    // Ends the connection: closes the dialogs and the port and clears connectionActive; the work
    // loop stops at its next pass.
    void disconnect();
    // Why the connection ended by itself (a port error), or empty after a break; cleared by the
    // call and by connect. The loop's end shows it to the user.
    QString takeLinkFailure();
    // The connection is ending by itself for this reason (kept unless one is kept already).
    void noteLinkFailure(const QString& why);
    // Why the last port tried could not be opened, or empty once one opened (and at connect) or
    // when the system refused it for a reason the search states itself.
    QString lastOpenFailure() const { return _lastOpenFailure; }

    // ---- The port side (serial_link.cpp).
    // Opens serialPort with the configuration and starts receiving; a port error leaves it closed.
    void startSerialCommunication(const SerialPortConfig& config);
    // portIndex to the next listed port, wrapping to 0.
    void setNextSerialPort();
    // Gives the port's reader a receive path of its own (frames are assembled on the reader's
    // thread, at most a bounded number of bytes wait for the UI thread); what a port that is no
    // longer serialPort received is ignored.
    void listenOnPort(const std::shared_ptr<SerialPort>& port);
    // Received bytes handed over on the UI thread (no port's reader involved): assembled and
    // delivered at once.
    void handleReceivedChunk(const QByteArray& chunk);
    // A fresh receive path: nothing received so far counts.
    void forgetReceivedBytes();
    // Abandons a partly received frame, writes and waits until the bytes have left. A port error
    // is printed and ends the connection (disconnect).
    void writeToSerialPort(const QByteArray& bytes);
    // Writes without touching the receive assembly and without waiting (block requests and
    // block writes). Gives the number of bytes written, or -1 without a port or after a port
    // error (printed; the connection is ended).
    int writeStraight(const QByteArray& bytes);
    // A 16-byte command without data (CMD_ALIVE, CMD_LEARN_STOP, CMD_FWUPDATE).
    void sendCommand(int code);
    // CMD_LEARN for a row number, 1 to 128; refused while a firmware update runs.
    void sendLearnCommand(int slot);
    // A plain command from the screens; dropped while a firmware update runs.
    void sendScreenCommand(int code);

    // ---- The work loop (work_loop.cpp).
    // Runs the work loop: one pass per state on the UI thread, pausing stepDelay between passes.
    // Only one loop runs at a time: while one runs, this only updates the redraw callback and
    // the running loop takes the state as it finds it.
    void doWork(std::function<void()> refresh);
    bool workLoopRunning() const { return _loopRunning; }
    // Something changed the state: a pausing loop runs its next pass at the next turn.
    void wakeWorkLoop();
    // An answer arrived (UI thread, outside any pass): a pausing loop runs its next pass in this
    // call, so the next request goes out without a turn of the event loop.
    void runWaitingPassNow();
    // Starts writing programData to the device, block 0 first.
    void saveProgrammingData();
    // One pass for the state (the whole state table).
    LoopStep handleState(SerialStates state);
    // A received frame may be used: its SUM matches, or this device's checksums are not
    // checked. A frame refused here is printed as dropped.
    bool frameSumAccepted(const QByteArray& frame) const;
    // A frame taken from rxFrame: when it is a learn report, prints "CMD_LEARN_RESP", hands it to
    // the listener (one whose SUM does not match is printed and dropped) and gives true;
    // otherwise false.
    bool takeLearnReport(const QByteArray& frame);
    // The start-up watchdog: if the first connection attempt still waits for its identification
    // answer, the port it is trying is given up. Never touches a device that has answered.
    void handleStartupTimeout();

    // ---- Retries and time-outs (link_timeouts.cpp).
    // Called by a wait state in a pass without a usable frame: -1 keep waiting, 0 repeat the
    // request, 1 give up.
    int canRetry();
    // canRetry acted on by a wait state: 0 sets requestState (the request goes out again), 1
    // gives up the port (COMSTATE_DISCONNECTED). Gives canRetry's answer.
    int retryOrGiveUp(SerialStates requestState);
    // Starts a retry chain: after ms, handleRetryTimeout counts one expiry and re-arms with
    // 1000 ms until three expiries were counted.
    void retryTimeout(int ms);
    void handleRetryTimeout();
    // Cancels every running retry chain.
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

    // ---- The image exchanges (image_exchange.cpp).
    // Whole blocks a write of programData sends: blocks 0.. up to the last one holding a byte
    // before the device's own record.
    int blocksToWrite() const;

    // ---- A firmware update (firmware_states.cpp).
    // True from the press of Update until the update has ended.
    bool firmwareUpdateRunning() const;
    // The state is one of the update's (or the boot loader still takes data): a disconnect now
    // cuts an update short.
    bool inFirmwareState() const;
    // Empty when Update may start now; else why not (language text).
    QString firmwareUpdateRefusal() const;
    // The Update button: checks that a device is connected and the chosen file suits it (an
    // alert says what is missing, nothing is sent), then starts the update. Gives whether it
    // started.
    bool startFirmwareUpdate();
    // fwProgress to position / total; the redraw callback when the whole percentage changed.
    void setProgressIndicatorPosition(qint64 position, qint64 total, const std::function<void()>& redraw);
    // While the boot loader takes data: CAN CAN to it, so it stops waiting. Raw mode ends.
    void abortBootLoader();
    // The user stops a running update: the connection ends as after a failed update, with the
    // notFinishedText alert. Nothing while no update runs.
    void abandonFirmwareUpdate();

    // Applies an identification response frame to the facts (identification.cpp).
    void applyIdentification(const QByteArray& frame);

    // The provider the search lists ports from.
    SerialPortProvider& ports() const;
    ConnectionListener& listener() const { return _listener; }

private:
    // work_loop.cpp
    void scheduleNextPass(qint64 delayMs);
    void endLoop(const QString& failure);
    LoopStep onePass();
    void runPass();
    void noteEndedWork();

    // link_states.cpp
    void forgetPort();
    void skipVanishedPort();
    LoopStep scanPorts();
    LoopStep closePort();
    LoopStep sendInit();
    void identify(const QByteArray& frame);
    LoopStep waitForIdentification();
    LoopStep keepAlive();
    LoopStep waitForAliveAnswer();
    LoopStep endConnection();
    LoopStep nextStep() const { return LoopStep::pause(stepDelay); }
    bool connectionEnded() const { return currentSerialState == SerialStates::COMSTATE_DISCONNECT; }

    // serial_link.cpp
    void loseConnection();
    void handleWriteError(const SerialPortError& error);
    bool identifying() const;
    void receiveFault(const QString& why);
    void deliverReceived(const std::shared_ptr<ReceiveGate>& gate);
    std::shared_ptr<ReceiveGate> newGate();

    // image_exchange.cpp
    LoopStep requestBlock();
    LoopStep waitForBlock();
    LoopStep sendBlock();
    LoopStep waitForAcknowledgement();
    void beginWrite() { _deviceBlock.reset(); }
    void abandonReadBack();
    void forgetRepeatedAnswers() { _answersRepeated = false; }
    bool sharesDeviceRecord(int block) const;
    QByteArray imageForBlock() const;
    bool readBackPlanned() const { return verifyAfterWrite || _answersRepeated; }
    int saveShare(double percent, bool readingBack) const;
    bool sendRequest(const QByteArray& request, SerialStates waitState);
    std::optional<QByteArray> takeAnswer(int expectedCode, bool checkSum, bool reportOther);
    bool isAwaitedBlock(const QByteArray& frame, int awaited);
    bool isAcknowledgementInTime();
    void answerArrived() { retryRounds = 0; }
    void storeBlock(const QByteArray& frame);
    LoopStep completeSave(const QString& problem);
    LoopStep finishReadingBack();
    LoopStep finishReading();
    LoopStep finishSaving();
    LoopStep giveUpSaving();
    LoopStep giveUpReadingBack();
    LoopStep waitForDeviceBlock();

    // firmware_states.cpp
    LoopStep handleFirmwareState(SerialStates state);
    bool silentTooLong() const;
    void sendToBootLoader(const QByteArray& bytes);
    LoopStep requestUpdateMode();
    LoopStep enterBootLoader();
    LoopStep waitForUpdateMode();
    bool reopenPort();
    LoopStep finishFirmware();
    LoopStep sendNextBlock();
    LoopStep sendNextLine();
    LoopStep resendOrGiveUp(const char* why);
    LoopStep takeFirmwareAnswer();
    LoopStep firmwareRefused();
    bool connectedAndIdle() const;

    ConnectionListener& _listener;
    SerialPortProvider* _ports;
    // Cleared when the connection goes: queued deliveries from a port's reader see it gone.
    std::shared_ptr<Connection*> _self;

    // The work loop.
    bool _loopRunning = false;
    std::optional<Scheduler::TimerId> _nextPass;
    bool _pausing = false;
    bool _inPass = false;

    // The port search.
    PortSearch _portSearch;
    PortOrder _portOrder;
    EndedWork _endedWork;
    QString _linkFailure;
    QString _lastOpenFailure;
    // The receive path of serialPort (or of chunks handed to handleReceivedChunk without a port).
    std::shared_ptr<ReceiveGate> _gate;
    std::vector<Scheduler::TimerId> _retryTimers;

    // The image exchanges.
    std::optional<QByteArray> _writtenImage; // while a written image is read back: what was written
    // The device's current bytes of the block being written, when that block also holds bytes of
    // the device's own record; read just before the block is sent.
    std::optional<QByteArray> _deviceBlock;
    // The device has answered a request twice in this connection: a save to it is always read
    // back before it counts as done.
    bool _answersRepeated = false;
    // When the write in flight went out, and the milliseconds its bytes take on the wire.
    qint64 _writtenAtMs = 0;
    qint64 _writeWireMs = 0;

    // A firmware update.
    QList<QByteArray> _lines; // the lines a text update sends
    QByteArray _lastSent;     // the block or line awaiting its answer
    qint64 _sentAtMs = 0;     // when _lastSent (or CMD_FWUPDATE) went out
    int _resends = 0;         // resends of _lastSent (after silence or a NAK)
    bool _reopenDue = false;  // the boot loader comes back as a new port
    bool _firstBlockPaused = false;
};
