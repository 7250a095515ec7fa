#!/usr/bin/env python3
"""Writes the byte fixtures of the protected tree file into this folder.

The bytes are laid out here by hand, independently of the C++ writer, so the
tests can check the reader against them and the writer byte for byte.
Needs python3 and the openssl command (AES-256-ECB). Run it from anywhere:

    python3 tests/data/tree/make_fixtures.py
"""
import os
import struct
import subprocess
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
FAVORITES_KEY = "书签册19990512".encode("gbk")


def xor(data):
    x = 0
    for b in data:
        x ^= b
    return x


def aes_ecb(data, key_string):
    key = key_string.ljust(32, b"\0")
    assert len(key) == 32 and len(data) % 16 == 0
    return subprocess.run(
        ["openssl", "enc", "-aes-256-ecb", "-nopad", "-K", key.hex()],
        input=data, stdout=subprocess.PIPE, check=True).stdout


def deflate(stream):
    c = zlib.compressobj(9, zlib.DEFLATED, 15, 8, zlib.Z_DEFAULT_STRATEGY)
    return c.compress(stream) + c.flush()


def seal(inner_payload, key=b"", inner_check=None):
    """inner_payload: the zlib bytes (and anything after them) before the inner check byte."""
    check = xor(inner_payload) if inner_check is None else inner_check
    inner = inner_payload + bytes([check])
    inner += b"\0" * (-len(inner) % 16)
    cipher = aes_ecb(inner, key)
    return cipher + bytes([xor(cipher)])


def i32(v):
    return struct.pack("<i", v)


def entry(caption=b"", text1=b"", text2=b"", text3=b"", text4=b"", lines=(), children=(),
          image=0, selected=0, state=-1, overlay=-1, kind=0, mark=False, grayed=False,
          expanded=False, data=0, word16=0,
          size=None, lengths=None, child_count=None, lines_text=None, tail=b""):
    """One node entry. The keyword overrides after `word16` break the writer's rules on purpose."""
    if lines_text is None:
        lines_text = b"".join(line + b"\r\n" for line in lines)
    cap = caption[:255]
    texts = [text1, text2, text3, text4, lines_text]
    lens = lengths if lengths is not None else [len(t) for t in texts]
    record = bytearray(308)
    struct.pack_into("<iiii", record, 0, image, selected, state, overlay)
    record[16] = kind
    record[17] = (1 if mark else 0) | (2 if grayed else 0)
    record[18] = 1 if expanded else 0
    struct.pack_into("<iiiiii", record, 22, data, *lens)
    struct.pack_into("<H", record, 46, word16)
    struct.pack_into("<i", record, 48, len(children) if child_count is None else child_count)
    record[52] = len(cap)
    record[53:53 + len(cap)] = cap
    s = 53 + len(cap) if size is None else size
    out = i32(s) + bytes(record[:min(s, 308)]) + tail
    for t, n in zip(texts, lens):
        if n > 0:
            out += t
    for c in children:
        out += c
    return out


def node_stream(*entries, count=None):
    return i32(len(entries) if count is None else count) + b"".join(entries)


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


def valid_fixtures():
    # An empty tree: N = 0.
    write("empty.tree", seal(deflate(node_stream())))

    # A caption of exactly 255 bytes (127 GBK characters and one letter): S = 308.
    caption = ("题" * 127 + "x").encode("gbk")
    assert len(caption) == 255
    write("caption255.tree", seal(deflate(node_stream(
        entry(caption, text2=b"T", lines=[b"101", b"102"], kind=2, state=1)))))

    # Zlib stream plus inner check byte fill whole cipher blocks: no zero fill.
    for n in range(64):
        caption = b"whole" + bytes(b"abcdefghijklmnopqrstuvwxyz"[i % 26] for i in range(n))
        z = deflate(node_stream(entry(caption, text2=b"T", lines=[b"7"])))
        if (len(z) + 1) % 16 == 0:
            print("wholeblocks.tree: caption", caption.decode())  # the C++ test builds the same tree
            write("wholeblocks.tree", seal(z))
            break
    else:
        raise SystemExit("no caption length fills whole blocks")

    # The favorites key; shape of a small topic tree.
    write("favorites.tree", seal(deflate(node_stream(
        entry("言语理解".encode("gbk"), image=0, selected=1, children=[
            entry("逻辑填空 2".encode("gbk"), lines=[b"10001", b"10007"], image=2, selected=3,
                  kind=2, state=1),
            entry("片段阅读".encode("gbk"), image=2, selected=3, kind=2, state=1),
        ]))), FAVORITES_KEY))

    TEXT_WITH_ZERO = b"12\x0034"
    RAW_LINES = b"1\n2\r3\r\n\r\n"
    # The reader's rules, one quirk per node (see tst_protectedtreefile.cpp).
    deep = entry(b"leaf", state=0)
    stream = node_stream(
        # 0: stored StateIndex 0 -> -1; Text1 cut at its zero byte; a negative
        #    len2 reads as empty and takes no bytes; Lines split at LF, CR and
        #    CR LF; the Expanded byte is not applied.
        entry(b"zero", text1=TEXT_WITH_ZERO, lines_text=RAW_LINES, state=0, expanded=True,
              lengths=[len(TEXT_WITH_ZERO), -7, 0, 0, len(RAW_LINES)]),
        # 1: a check box: StateIndex 7 -> 1; marked and grayed; user values.
        entry(b"box", image=4, selected=5, state=7, overlay=3, kind=1, mark=True, grayed=True,
              data=-5, word16=0xBEEF),
        # 2, 3: radio marks; each clears the marks of the siblings before it.
        entry(b"radio1", kind=2, mark=True),
        entry(b"radio2", kind=2, mark=True),
        # 4: a check box marked after the radio keeps its mark.
        entry(b"box2", kind=1, mark=True),
        # 5: a record cut short inside its caption: only 2 of its 5 bytes.
        entry(b"short", size=55),
        # 6: a record longer than its caption needs; the extra bytes are ignored.
        entry(b"long", size=53 + 4 + 9),
        # 7: a record longer than 308 bytes: 308 are read, the 12 bytes after
        #    them are then read as Text1.
        entry(b"over", size=320, lengths=[12, 0, 0, 0, 0], tail=b"twelve bytes"),
        # 8: a record of 0 bytes: every field zero, no strings.
        i32(0),
        # 9: nesting, children in order.
        entry(b"parent", children=[entry(b"child1", children=[deep]), entry(b"child2")]),
    )
    # Bytes after the last entry and after the end of the zlib stream are never read.
    write("reader-rules.tree", seal(deflate(stream + b"trailing") + b"JUNK"))


def valid_stream():
    return node_stream(entry(b"topic", text2=b"T", lines=[b"1", b"2"], kind=2, state=1))


def broken_fixtures():
    good = seal(deflate(valid_stream()))
    assert len(good) > 24 and (len(good) - 1) % 16 == 0

    write("broken-empty.tree", b"")
    write("broken-one-byte.tree", b"\0")
    short = bytes(range(1, 10))
    write("broken-short.tree", short + bytes([xor(short)]))
    write("broken-outer-check.tree", good[:-1] + bytes([good[-1] ^ 0x20]))
    truncated = good[:24]
    assert xor(truncated[:-1]) != truncated[-1]
    write("broken-truncated.tree", truncated)
    cipher = good[:-1] + b"extra"
    write("broken-not-whole-blocks.tree", cipher + bytes([xor(cipher)]))
    z = deflate(valid_stream())
    write("broken-inner-check.tree", seal(z, inner_check=xor(z) ^ 0x55))
    write("broken-zlib-header.tree", seal(bytes([z[0], z[1] ^ 0x01]) + z[2:]))
    write("broken-zlib-adler.tree", seal(z[:-1] + bytes([z[-1] ^ 0xFF])))
    write("broken-zlib-truncated.tree", seal(z[:-6]))

    def stream_file(name, stream):
        write(name, seal(deflate(stream)))

    one = entry(b"one")
    stream_file("broken-stream-ends-early.tree", node_stream(one, entry(b"two")[:30], count=2))
    stream_file("broken-record-cut.tree", node_stream(entry(b"cut", size=100)[:40], count=1))
    stream_file("broken-string-beyond-end.tree",
                node_stream(entry(b"s", lengths=[1000, 0, 0, 0, 0])))
    stream_file("broken-negative-count.tree", node_stream(count=-1))
    stream_file("broken-absurd-count.tree", node_stream(one, count=0x7FFFFFFF))
    stream_file("broken-negative-child-count.tree", node_stream(entry(b"p", child_count=-3)))
    stream_file("broken-absurd-child-count.tree",
                node_stream(entry(b"p", child_count=1_000_000_000, children=[one])))
    stream_file("broken-negative-record-length.tree", node_stream(entry(b"n", size=-1)))
    nested = entry(b"bottom")
    for level in range(64):
        nested = entry(b"level", children=[nested])
    stream_file("broken-too-deep.tree", node_stream(nested))  # 65 levels
    # 1,000,001 entries of 4 zero bytes each: more nodes than the reader takes.
    stream_file("broken-too-many-nodes.tree", node_stream(*([i32(0)] * 1_000_001)))


if __name__ == "__main__":
    valid_fixtures()
    broken_fixtures()
