#!/usr/bin/python3
"""Writes seed files for the PDF/A-3 archive reader's fuzz target into the folder given.

Each seed is a small case of a shape that once cost far more work than its size: streams
that many objects point at, Flate bombs past the decoding budgets, runs of object headers
and keywords that make a naive scan quadratic, and streams of empty Flate blocks. Mutations of these reach the shapes
at sizes the fuzzer would not grow to on its own (some seeds are hundreds of kilobytes, so
they are made here rather than kept in the source tree).
"""
import os
import sys
import zlib


def pdf(objects):
    body = b"".join(o + b"\n" for o in objects)
    return b"%PDF-1.7\n%\xe2\xe3\xcf\xd3\n" + body + b"trailer\n<< /Root 1 0 R >>\n%%EOF\n"


def stream(number, entries, data):
    return (b"%d 0 obj\n<< %s /Length %d >>\nstream\n" % (number, entries, len(data)) + data +
            b"\nendstream\nendobj")


def filespec(number, name, target):
    return (b"%d 0 obj\n<< /Type /Filespec /F (%s) /UF (%s) /AFRelationship /Source "
            b"/EF << /F %d 0 R >> >>\nendobj" % (number, name, name, target))


def catalog(number, metadata):
    return b"%d 0 obj\n<< /Type /Catalog /Metadata %d 0 R >>\nendobj" % (number, metadata)


def bomb(size):
    return zlib.compress(b" " * size, 9)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    packet = b"<x:xmpmeta><pdfaid:part>3</pdfaid:part></x:xmpmeta>"
    metadata_bomb = bomb(17 << 20)
    embedded_bomb = bomb(2 << 20)
    seeds = {
        "archive": pdf([catalog(1, 2),
                        stream(2, b"/Type /Metadata /Subtype /XML", packet),
                        filespec(3, b"a.jpg", 4),
                        stream(4, b"/Type /EmbeddedFile /Subtype /image#2Fjpeg", b"\xff\xd8" * 40),
                        filespec(5, b"b.txt", 6),
                        stream(6, b"/Type /EmbeddedFile /Filter /FlateDecode",
                               zlib.compress(b"notes " * 50))]),
        "catalogs_sharing_a_metadata_bomb": pdf(
            [catalog(10 + i, 2) for i in range(8)] +
            [stream(2, b"/Type /Metadata /Filter /FlateDecode", metadata_bomb)]),
        "metadata_bombs_without_catalog": pdf(
            [stream(10 + i, b"/Type /Metadata /Filter /FlateDecode", metadata_bomb)
             for i in range(4)]),
        "specifications_sharing_an_embedded_bomb": pdf(
            [filespec(10 + i, b"copy%d.bin" % i, 2) for i in range(40)] +
            [stream(2, b"/Type /EmbeddedFile /Filter /FlateDecode", embedded_bomb)]),
        "headers_then_stream_words": (b"%PDF-1.7\n" + b"1 0 obj endobj\n" * 2000 +
                                      b"stream " * 5000),
        "stream_keywords_without_endstream": b"%PDF-1.7\n" + b"4 0 obj stream\nendobj\n" * 3000,
        # Four empty fixed-code blocks in five bytes, then a final one.
        "empty_fixed_blocks": pdf(
            [filespec(1, b"empty.bin", 2),
             stream(2, b"/Filter /FlateDecode",
                    b"\x78\x9c" + b"\x02\x08\x20\x80\x00" * 4000 + b"\x03\x00\x00\x00\x00\x01")]),
    }
    for name, data in seeds.items():
        with open(os.path.join(folder, "seed_" + name + ".pdf"), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
