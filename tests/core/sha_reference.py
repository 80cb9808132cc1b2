#!/usr/bin/env python3
"""The SHA digests of pseudo-random messages, by an engine other than the
system's, for digest_seam_test.cpp to check the system's engine against:
libcrypto on Linux, CNG under Wine, which has no second engine of its own.

    sha_reference.py OUTPUT

Each line: a BSD tag (SHA1, SHA256, SHA384, SHA512), the message's length in
bytes and its digest. Message N is N bytes of splitmix64 seeded with N, each
64-bit output little-endian, the last cut short; the test makes the same.

CPython's own SHA modules (_sha1, _sha256, _sha512; _sha2 from 3.12) are the
reference where they are there: hashlib's constructors are OpenSSL's, the very
engine under test on Linux.
"""

import hashlib
import struct
import sys

# Block and padding boundaries of the 64-byte (SHA-1, SHA-256) and 128-byte
# (SHA-384, SHA-512) blocks, the file chunk size, and a message long enough to
# pass through any buffer an engine keeps.
LENGTHS = [0, 1, 3, 55, 56, 63, 64, 65, 111, 112, 119, 120, 127, 128, 129, 191, 192,
           255, 256, 257, 1000, 4096, 16383, 16384, 16385, 65537, 100000, 1048583]

MASK = (1 << 64) - 1


def message(length):
    state = length
    words = []
    for _ in range((length + 7) // 8):
        state = (state + 0x9E3779B97F4A7C15) & MASK
        z = state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK
        words.append(z ^ (z >> 31))
    return struct.pack("<%dQ" % len(words), *words)[:length]


def engines():
    def builtin(modules, name):
        for module in modules:
            try:
                return getattr(__import__(module), name)
            except (ImportError, AttributeError):
                pass
        return getattr(hashlib, name)

    return [("SHA1", builtin(["_sha1"], "sha1")),
            ("SHA256", builtin(["_sha2", "_sha256"], "sha256")),
            ("SHA384", builtin(["_sha2", "_sha512"], "sha384")),
            ("SHA512", builtin(["_sha2", "_sha512"], "sha512"))]


def main():
    lines = []
    kinds = engines()
    for length in LENGTHS:
        data = message(length)
        for tag, engine in kinds:
            lines.append("%s %d %s\n" % (tag, length, engine(data).hexdigest()))
    with open(sys.argv[1], "w", encoding="ascii") as out:
        out.writelines(lines)


if __name__ == "__main__":
    main()
