#!/usr/bin/env python3
"""Draws the 32 x 32 media icons of the media group panel from the same
drawings as the 16 x 16 action icons (scripts/gen_action_icons.py), with
rsvg-convert (Debian package librsvg2-bin).

    python3 scripts/gen_media_icons.py src/designer/resources/images
"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_action_icons import ICONS, NORMAL, svg  # noqa: E402

LARGE = ["audio"]


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    for name in LARGE:
        with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False) as src:
            src.write(svg(ICONS[name], NORMAL))
        try:
            subprocess.run(["rsvg-convert", "-w", "32", "-h", "32", "-o",
                            os.path.join(folder, name + "_32.png"), src.name], check=True)
        finally:
            os.unlink(src.name)
    print(len(LARGE), "icons written to", folder)


if __name__ == "__main__":
    main()
