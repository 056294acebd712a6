#!/usr/bin/env python3
"""Writes the fan-out drawing: block B0 holds one short LINE, block Bk holds ten insertions of
Bk-1 (ten INSERTs, or one INSERT with ten columns with --array), and the ENTITIES section
inserts the top block once. Ten a level over twelve levels is far beyond the insert budget, so
the run replays records until the budget cuts it.

usage: fanout_dxf.py FILE [--levels N] [--fanout N] [--array] [--fit]
--fit leaves the extents out of the header, so that the run fits the drawing by measuring it.
"""
import argparse


def pairs(out, *items):
    for code, value in zip(items[0::2], items[1::2]):
        out.write(f"{code:>3}\n{value}\n")


def main():
    p = argparse.ArgumentParser()
    p.add_argument("file")
    p.add_argument("--levels", type=int, default=12)
    p.add_argument("--fanout", type=int, default=10)
    p.add_argument("--array", action="store_true")
    p.add_argument("--fit", action="store_true")
    a = p.parse_args()
    n = a.fanout
    # Odd levels step along x, even ones along y: the copies spread over a square.
    step = [0.0] * (a.levels + 1)
    span = [1.0, 1.0]
    for k in range(1, a.levels + 1):
        axis = (k - 1) % 2
        step[k] = span[axis] * 1.25
        span[axis] = step[k] * (n - 1) + span[axis]
    with open(a.file, "w", newline="\n") as out:
        pairs(out, 0, "SECTION", 2, "HEADER")
        if not a.fit:
            pairs(out, 9, "$EXTMIN", 10, 0.0, 20, 0.0, 9, "$EXTMAX", 10, span[0], 20, span[1])
        pairs(out, 0, "ENDSEC", 0, "SECTION", 2, "BLOCKS")
        pairs(out, 0, "BLOCK", 2, "B0", 10, 0.0, 20, 0.0)
        pairs(out, 0, "LINE", 8, "0", 10, 0.0, 20, 0.0, 11, 0.5, 21, 0.25, 62, 1 + 0)
        pairs(out, 0, "ENDBLK")
        for k in range(1, a.levels + 1):
            axis = (k - 1) % 2
            pairs(out, 0, "BLOCK", 2, f"B{k}", 10, 0.0, 20, 0.0)
            if a.array:
                spacing = (44, step[k]) if axis == 0 else (45, step[k])
                rows_cols = (70, n) if axis == 0 else (71, n)
                pairs(out, 0, "INSERT", 8, "0", 2, f"B{k - 1}", 10, 0.0, 20, 0.0, *rows_cols,
                      *spacing)
            else:
                for j in range(n):
                    x, y = (j * step[k], 0.0) if axis == 0 else (0.0, j * step[k])
                    pairs(out, 0, "INSERT", 8, "0", 2, f"B{k - 1}", 10, x, 20, y)
            pairs(out, 0, "ENDBLK")
        pairs(out, 0, "ENDSEC", 0, "SECTION", 2, "ENTITIES")
        pairs(out, 0, "INSERT", 8, "0", 2, f"B{a.levels}", 10, 0.0, 20, 0.0)
        pairs(out, 0, "ENDSEC", 0, "EOF")


if __name__ == "__main__":
    main()
