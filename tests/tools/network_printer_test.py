#!/usr/bin/env python3
"""The printer's raw network port, with a real TCP client: kestrune-printersim
--listen and kestrune-sim --listen take ESC/POS on a socket, one connection
after the other, answer status requests on it, and put its receipts in the
same session as the pseudo-terminal's.

usage: network_printer_test.py KESTRUNE-PRINTERSIM KESTRUNE-SIM"""
import os
import socket
import subprocess
import sys
import tempfile
import time

DLE_EOT_2 = b"\x10\x04\x02"
CUT = b"\x1dV\x00"


def fail(why):
    sys.exit("FAIL: " + why)


class Simulator:
    """A simulator program, its announced lines read up to "ready"."""

    def __init__(self, argv):
        self.process = subprocess.Popen(argv, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                        text=True)
        self.lines = {}
        for line in self.process.stdout:
            line = line.rstrip("\n")
            if line == "ready":
                return
            key, _, value = line.partition(" ")
            self.lines[key] = value
        fail(f"{argv[0]} did not get ready: {self.process.stderr.read()}")

    def control(self, line):
        port = int(self.lines["control"])
        with socket.create_connection(("127.0.0.1", port), timeout=10) as s:
            s.sendall(line.encode() + b"\n")
            reply = b""
            while not reply.endswith(b"\n"):
                chunk = s.recv(65536)
                if not chunk:
                    break
                reply += chunk
        return reply.decode().rstrip("\n")

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=10)


def connect(address):
    host, port = address.rsplit(":", 1)
    return socket.create_connection((host, int(port)), timeout=10)


def answer(connection, count=1, wait=10):
    connection.settimeout(wait)
    data = b""
    while len(data) < count:
        chunk = connection.recv(count - len(data))
        if not chunk:
            break
        data += chunk
    return data


def test_printersim(printersim, work):
    session = os.path.join(work, "session")
    sim = Simulator([printersim, "--listen", "0", "--session-dir", session])
    try:
        address = sim.lines.get("listen", "")
        if not address.startswith("127.0.0.1:"):
            fail(f"listens on loopback: {address!r}")
        first = connect(address)
        first.sendall(b"\x1b@Over the network\n" + DLE_EOT_2)
        if answer(first) != b"\x12":
            fail("status 2 of a ready printer answered on the socket")
        # A second connection waits until the first has closed, as on a
        # network printer that takes one job at a time.
        second = connect(address)
        second.sendall(b"Second job\n" + DLE_EOT_2)
        second.settimeout(0.3)
        try:
            early = second.recv(1)
        except socket.timeout:
            early = None
        if early is not None:
            fail(f"the second connection was taken before the first closed: {early!r}")
        first.sendall(CUT)
        first.close()
        if answer(second) != b"\x12":
            fail("the second connection answered once the first closed")
        # The printer's state is the simulator's, whichever way the bytes come.
        if sim.control("set status 16") != "ok":
            fail("set status")
        second.sendall(DLE_EOT_2)
        if answer(second) != b"\x16":
            fail("a cover-open status answered on the socket")
        # The answer after the cut: the cut has been taken before the line's bytes.
        second.sendall(CUT + DLE_EOT_2)
        if answer(second) != b"\x16":
            fail("the status after the cut")
        second.close()
        # The pseudo-terminal still prints, in the same session.
        with open(sim.lines["pty"], "wb", buffering=0) as line:
            line.write(b"On the line\n" + CUT)
        if sim.control("sync") != "ok":
            fail("sync")
        decoded = sim.control("decoded")
        for text in ("Over the network", "Second job", "On the line"):
            if f'text "{text}"' not in decoded:
                fail(f"{text} decoded: {decoded}")
        # A third connection after both, and one that closes without a byte.
        connect(address).close()
        third = connect(address)
        third.sendall(DLE_EOT_2)
        if answer(third) != b"\x16":
            fail("a third connection")
        third.close()
    finally:
        sim.stop()
    receipts = sorted(f for f in os.listdir(session) if f.endswith(".bin"))
    if receipts != ["receipt-001.bin", "receipt-002.bin", "receipt-003.bin"]:
        fail(f"three receipts in the session: {receipts}")
    with open(os.path.join(session, "receipt-003.bin"), "rb") as f:
        if b"On the line" not in f.read():
            fail("the pseudo-terminal's receipt is the third")


def test_refusals(printersim, work):
    for value in ("", "host:", "99999", "127.0.0.1:x", ":9100"):
        run = subprocess.run([printersim, "--listen", value], capture_output=True, text=True,
                             timeout=10)
        if run.returncode != 2 or "[HOST:]PORT" not in run.stderr:
            fail(f"--listen {value!r}: {run.returncode} {run.stderr}")
    with socket.socket() as taken:
        taken.bind(("127.0.0.1", 0))
        taken.listen(1)
        port = taken.getsockname()[1]
        run = subprocess.run([printersim, "--listen", str(port)], capture_output=True,
                             text=True, timeout=10)
        expected = f"bind 127.0.0.1:{port}: Address already in use"
        if run.returncode != 1 or expected not in run.stderr:
            fail(f"a port in use: {run.returncode} {run.stderr}")


def test_sim(sim_program, work):
    sim = Simulator([sim_program, "--listen", "127.0.0.1:0", "--dir", os.path.join(work, "t"),
                     "--no-stdin"])
    try:
        env = open(os.path.join(work, "t", "kestrune.env")).read()
        address = next((line.split("=", 1)[1].strip("'") for line in env.splitlines()
                        if line.startswith("export KESTRUNE_SIM_PRINTER_ADDRESS=")), "")
        if not address.startswith("127.0.0.1:"):
            fail(f"kestrune-sim exports the printer's address: {env}")
        job = connect(address)
        job.sendall(b"\x1b@Sim over the network\n" + CUT + DLE_EOT_2)
        if answer(job) != b"\x12":
            fail("kestrune-sim's printer answers on the socket")
        job.close()
        if "Sim over the network" not in sim.control("printer decoded"):
            fail("kestrune-sim's printer decoded the job")
    finally:
        sim.stop()
    session = os.path.join(work, "t", "session")
    if not os.path.exists(os.path.join(session, "receipt-001.png")):
        fail(f"the job's receipt in kestrune-sim's session: {os.listdir(session)}")


def main():
    printersim, sim_program = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as work:
        test_printersim(printersim, work)
        test_refusals(printersim, work)
        test_sim(sim_program, work)
    print("network printer: ok")


if __name__ == "__main__":
    main()
