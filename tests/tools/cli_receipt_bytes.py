"""The bytes of the session folder's first receipt without the printer
thread's status requests (DLE EOT 2, as many as its cycles took), written to
OUT. Usage: cli_receipt_bytes.py SESSION_DIR OUT"""
import sys

session, out = sys.argv[1], sys.argv[2]
data = open(f"{session}/receipt-001.bin", "rb").read()
open(out, "wb").write(data.replace(b"\x10\x04\x02", b""))
