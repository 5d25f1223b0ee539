# The eye bar's lettering "MOGGED": heavy condensed capitals, white with a thin dark outline, on
# transparency, in the bar's own proportions (0.75 x 0.21, so 1000 x 280 pixels).
#   python3 tools/assets/mogged_lettering.py <assets dir>
# Drawn four times larger and reduced, so the edges are smooth but sharp.
import os
import subprocess
import sys
import tempfile

FONT = "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf"
W, H = 1000, 280
SS = 4  # supersampling


def magick(*args):
    subprocess.run(["convert", *args], check=True)


def make(out):
    with tempfile.TemporaryDirectory() as tmp:
        mask = os.path.join(tmp, "mask.png")
        # the word as a white mask, made bolder with a same-colour stroke, then squeezed to condensed
        magick("-size", "%dx%d" % (W * SS * 4 // 3, H * SS), "xc:black", "-font", FONT,
               "-pointsize", str(int(H * SS * 0.92)), "-fill", "white", "-stroke", "white",
               "-strokewidth", str(5 * SS), "-gravity", "center", "-annotate", "+0+%d" % (4 * SS), "MOGGED",
               "-resize", "%dx%d!" % (W * SS, H * SS), mask)
        # trim to the letters and fit them inside the bar with a small margin, centred
        magick(mask, "-trim", "+repage", "-resize", "%dx%d!" % (W * SS * 94 // 100, H * SS * 84 // 100),
               "-gravity", "center", "-background", "black", "-extent", "%dx%d" % (W * SS, H * SS), mask)
        outline = os.path.join(tmp, "outline.png")
        magick(mask, "-morphology", "Dilate", "Disk:%d" % (3 * SS), outline)
        # dark outline under, white letters on top, alpha from the outline mask
        magick("(", "-size", "%dx%d" % (W * SS, H * SS), "xc:#16161a", outline, "-alpha", "off",
               "-compose", "CopyOpacity", "-composite", ")",
               "(", "-size", "%dx%d" % (W * SS, H * SS), "xc:#f7f5ef", mask, "-alpha", "off",
               "-compose", "CopyOpacity", "-composite", ")",
               "-compose", "Over", "-composite", "-resize", "%dx%d" % (W, H), "-depth", "8",
               "-define", "png:color-type=6",
               "-define", "png:exclude-chunks=date,time", out)


if __name__ == "__main__":
    out_dir = sys.argv[1] if len(sys.argv) > 1 else "assets"
    os.makedirs(out_dir, exist_ok=True)
    make(os.path.join(out_dir, "mogged_crisp.png"))
