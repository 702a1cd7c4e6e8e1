#!/usr/bin/env python3
"""The yardstick of a read's fixed costs: the least a client can do to read a pager.

bare_read_client.py PORT: opens PORT (a terminal, such as the pseudo-terminal of
turnaround_peer.py --pty) raw at 38400 baud, sends the identification request and then asks for
the 192 blocks of a pager's image one after the other, each once its answer has arrived whole.
Prints the milliseconds from opening the port to the last answer as one line of JSON. Keeps
nothing and checks nothing else.
"""
import json, os, select, sys, termios, time, tty

STX = 2


def frame(code, data=b""):
    body = bytes([STX, len(data) + 1, code]) + data
    return body + bytes([sum(body) & 0xFF, 3])


def read_frame(fd, buffer):
    """One whole frame from fd (after what buffer holds); gives (frame, rest)."""
    while True:
        start = buffer.find(bytes([STX]))
        if start >= 0 and len(buffer) >= start + 2 and len(buffer) >= start + buffer[start + 1] + 4:
            end = start + buffer[start + 1] + 4
            return buffer[start:end], buffer[end:]
        ready, _, _ = select.select([fd], [], [], 10)
        if not ready:
            raise SystemExit("bare client: no answer within 10 s")
        buffer += os.read(fd, 4096)


def main():
    started = time.perf_counter()
    fd = os.open(sys.argv[1], os.O_RDWR | os.O_NOCTTY)
    tty.setraw(fd)
    attributes = termios.tcgetattr(fd)
    attributes[4] = attributes[5] = termios.B38400
    termios.tcsetattr(fd, termios.TCSANOW, attributes)
    now = time.localtime()
    buffer = b""
    os.write(fd, frame(ord("C"), bytes([now.tm_hour, now.tm_min, now.tm_sec, now.tm_mday, now.tm_mon,
                                        now.tm_year - 2000])))
    _, buffer = read_frame(fd, buffer)
    for block in range(192):
        os.write(fd, frame(ord("R"), bytes([block])))
        answer, buffer = read_frame(fd, buffer)
        if answer[3] != block:
            raise SystemExit(f"bare client: block {answer[3]} came for block {block}")
    print(json.dumps({"ms": round((time.perf_counter() - started) * 1000)}), flush=True)
    os.close(fd)


main()
