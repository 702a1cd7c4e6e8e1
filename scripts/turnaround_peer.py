#!/usr/bin/env python3
"""A device on a TCP port that measures the program's turnaround.

turnaround_peer.py CODE [--pty]: serves one connection on 127.0.0.1 (the port is printed on the
first line of standard output), or with --pty on a pseudo-terminal (its name is printed; the
program needs the test build's libvexo_pty_shim.so preloaded to open it), as a device of identification code CODE (7 pager Next Gen., 8 receiver
Next Gen.) that answers at once, and takes firmware as a boot loader that ACKs every block.
With --flood stx|frames|garbage it answers the first block request with an endless flood of
that kind instead (until the program hangs up) and prints how many bytes it sent.
With --baud N the line takes its time: an answer leaves only once the request and the answer
would have crossed a line of N baud (10 bits a byte), as on a real device.
The turnaround is the time from the last byte of an answer leaving this peer to the first byte
of the program's next request; when the connection ends, the median and 90th percentile of block
reads and of firmware blocks are printed as one line of JSON.
"""
import json, os, select, socket, sys, time, tty

STX, ETX = 2, 3

def frame(code, data=b""):
    body = bytes([STX, len(data) + 1, code]) + data
    return body + bytes([sum(body) & 0xFF, ETX])

def percentile(values, share):
    if not values:
        return None
    ordered = sorted(values)
    return round(ordered[min(len(ordered) - 1, int(share * len(ordered)))] * 1000, 3)

def send_flood(conn, kind):
    if kind == "stx":
        chunk = bytes([STX]) * 65536
    elif kind == "frames":
        chunk = b"".join(frame(ord("r"), bytes([n & 0x7F]) + bytes(64)) for n in range(936))
    else:
        chunk = bytes((n * 1103515245 + 12345) >> 16 & 0xFF for n in range(65536))
    sent, started = 0, time.monotonic()
    try:
        while time.monotonic() - started < 60:
            conn.sendall(chunk)
            sent += len(chunk)
    except (OSError, socket.timeout):
        pass
    return sent


class PtyLine:
    """The master side of a pseudo-terminal as a socket-like line; the conversation is over once
    the program has been silent for a while after its first request (the slave stays open here,
    so the end of the program is no hang-up)."""

    def __init__(self, master):
        self.master, self.started = master, False

    def recv(self, size):
        ready, _, _ = select.select([self.master], [], [], 1.5 if self.started else 60)
        if not ready:
            return b""
        self.started = True
        return os.read(self.master, size)

    def sendall(self, data):
        while data:
            data = data[os.write(self.master, data):]


def main():
    code = int(sys.argv[1])
    size = 12287 if code == 7 else 780
    image = bytes((i * 7) & 0xFF for i in range(size))
    if "--pty" in sys.argv:
        master, slave = os.openpty()
        tty.setraw(slave)
        print(os.ttyname(slave), flush=True)
        conn = PtyLine(master)
    else:
        listener = socket.socket()
        listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        listener.bind(("127.0.0.1", 0))
        listener.listen(1)
        print(listener.getsockname()[1], flush=True)
        listener.settimeout(60)
        conn, _ = listener.accept()
        conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        conn.settimeout(60)
    flood = sys.argv[sys.argv.index("--flood") + 1] if "--flood" in sys.argv else None
    waits = {"read": [], "firmware": []}
    pending = None  # (kind, time the answer left)
    last_request = b""
    buffer = b""
    boot_loader = False

    baud = int(sys.argv[sys.argv.index("--baud") + 1]) if "--baud" in sys.argv else 0
    request_done = 0.0  # when the last request had arrived whole

    def answer(kind, data):
        nonlocal pending
        if baud:
            due = request_done + (len(last_request) + len(data)) * 10 / baud
            while time.perf_counter() < due:
                time.sleep(max(0.0, due - time.perf_counter()))
        conn.sendall(data)
        pending = (kind, time.perf_counter()) if kind else None

    try:
        while True:
            chunk = conn.recv(4096)
            arrived = time.perf_counter()
            if not chunk:
                break
            if pending:
                waits[pending[0]].append(arrived - pending[1])
                pending = None
            buffer += chunk
            while True:
                if boot_loader:
                    if len(buffer) < 69:
                        break
                    buffer = buffer[69:]
                    answer("firmware", b"\x06")
                    continue
                start = buffer.find(bytes([STX]))
                if start < 0:
                    buffer = b""
                    break
                buffer = buffer[start:]
                if len(buffer) < 2 or len(buffer) < buffer[1] + 4:
                    break
                request, buffer = buffer[: buffer[1] + 4], buffer[buffer[1] + 4:]
                last_request, request_done = request, arrived
                command = request[2]
                if command == ord("C"):
                    data = b"TURNAROUND1" + b"\0\0" + b"V1.0.0.0" + bytes([code])
                    answer(None, frame(ord("c"), data))
                elif command == ord("R") and flood:
                    print(json.dumps({"flooded": send_flood(conn, flood)}), flush=True)
                    return
                elif command == ord("R"):
                    block = request[3]
                    chunk64 = image[block * 64: block * 64 + 64].ljust(64, b"\0")
                    answer("read", frame(ord("r"), bytes([block]) + chunk64))
                elif command == ord("W"):
                    answer(None, frame(ord("w")))
                elif command == ord("A"):
                    answer(None, frame(ord("a")))
                elif command == ord("F"):
                    answer(None, frame(ord("f")))
                    boot_loader = True
                    buffer = buffer.lstrip(b"\0")  # the rest of the 16-byte command
    except (socket.timeout, ConnectionError):
        pass
    # The first wait of each kind includes the program's own start of that phase.
    result = {}
    for kind, values in waits.items():
        values = values[1:]
        result[kind] = {"n": len(values), "median_ms": percentile(values, 0.5), "p90_ms": percentile(values, 0.9)}
    print(json.dumps(result), flush=True)

main()
