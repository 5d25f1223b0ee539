# The small textures the litter carries: three cola labels, the ruled paper and the pouch prints.
# Drawn with ImageMagick (text, shapes) so the wordmarks are crisp; every wordmark is invented.
import os
import subprocess

FONT_BOLD = "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf"
FONT_BOLD_ITALIC = "/usr/share/fonts/truetype/noto/NotoSans-BoldItalic.ttf"
FONT_SERIF_BOLD_ITALIC = "/usr/share/fonts/truetype/noto/NotoSerif-BoldItalic.ttf"


def magick(*args):
    subprocess.run(["convert", *args[:-1], "-define", "png:exclude-chunks=date,time", args[-1]], check=True)


def _both_sides(font, size, fill, dy, text, w):
    """The label wraps all the way round, so each mark is printed on both sides of the can."""
    return ["-gravity", "center", "-font", font, "-pointsize", str(size), "-fill", fill,
            "-annotate", "%+d%+d" % (-w // 4, dy), text, "-annotate", "%+d%+d" % (w // 4, dy), text,
            "-gravity", "northwest"]


def cola_label(path, variant, w=512, h=256):
    """Label band of a can; u runs once round the can, v from the bottom of the band to the top."""
    if variant == 1:  # red, a white wave and a script wordmark
        draw = []
        for ox in (0, w // 2):
            draw += ["-fill", "#f4efe6", "-stroke", "none", "-draw",
                     "path 'M %d,%d C %d,%d %d,%d %d,%d L %d,%d C %d,%d %d,%d %d,%d Z'" % (
                         ox, 190, ox + 80, 150, ox + 170, 230, ox + 256, 180,
                         ox + 256, 205, ox + 170, 255, ox + 80, 175, ox, 215)]
        magick("-size", "%dx%d" % (w, h), "xc:#c3212c", *draw,
               "-fill", "#9e1822", "-draw", "rectangle 0,0 %d,14" % w,
               "-draw", "rectangle 0,%d %d,%d" % (h - 12, w, h),
               *_both_sides(FONT_SERIF_BOLD_ITALIC, 58, "#f6f0e4", -22, "Fizzik", w),
               *_both_sides(FONT_BOLD, 17, "#ffd9a0", 22, "CLASSIC  COLA", w),
               "-depth", "8", path)
    elif variant == 2:  # silver, red bands, a heavy black wordmark
        magick("-size", "%dx%d" % (w, h), "gradient:#e2e4e7-#a9adb3",
               "-fill", "#d1262f", "-draw", "rectangle 0,18 %d,52" % w,
               "-draw", "rectangle 0,%d %d,%d" % (h - 52, w, h - 18),
               "-fill", "#2b2b31", "-draw", "rectangle 0,56 %d,60" % w,
               "-draw", "rectangle 0,%d %d,%d" % (h - 60, w, h - 56),
               *_both_sides(FONT_BOLD, 60, "#26262c", -12, "NOVA", w),
               *_both_sides(FONT_BOLD_ITALIC, 22, "#c51f29", 30, "light cola", w),
               "-depth", "8", path)
    else:  # black, red slashes, a red and white wordmark
        slashes = []
        for x in range(-60, w, 64):
            slashes += ["-draw", "polygon %d,%d %d,%d %d,%d %d,%d" % (x, h, x + 22, h, x + 82, 0, x + 60, 0)]
        magick("-size", "%dx%d" % (w, h), "xc:#26262c", "-fill", "#34343b", *slashes,
               "-fill", "#d8232e", "-draw", "rectangle 0,76 %d,164" % w,
               *_both_sides(FONT_BOLD_ITALIC, 40, "#f3eee6", -8, "MERVOLA", w),
               *_both_sides(FONT_BOLD, 20, "#e8414a", 78, "EXTRA  FIZZ", w),
               "-depth", "8", path)


def ruled_paper(path, size=256):
    lines = []
    for y in range(22, size, 22):
        lines += ["-draw", "line 0,%d %d,%d" % (y, size, y)]
    magick("-size", "%dx%d" % (size, size), "xc:#dcd8cc", "-stroke", "#6f8fc0", "-strokewidth", "3",
           *lines, "-stroke", "#c85a66", "-draw", "line 40,0 40,%d" % size,
           "-stroke", "#9fa3a8", "-strokewidth", "2", "-fill", "none",
           "-draw", "bezier 70,60 110,40 150,80 190,50", "-draw", "bezier 64,148 120,120 160,160 220,136",
           "-depth", "8", path)


def pouch_print(path, size=512):
    """Front on the left half, back on the right half; v runs from the bottom seam to the top seal."""
    s = size / 512.0

    def p(v):
        return int(round(v * s))

    half = size // 2
    cat = [
        # ears, head, muzzle, eyes, nose and whiskers of a ginger cat
        "-fill", "#e9893a", "-stroke", "#8a4a1c", "-strokewidth", str(max(1, p(3))),
        "-draw", "polygon %d,%d %d,%d %d,%d" % (p(58), p(250), p(70), p(178), p(112), p(226)),
        "-draw", "polygon %d,%d %d,%d %d,%d" % (p(198), p(250), p(186), p(178), p(144), p(226)),
        "-draw", "ellipse %d,%d %d,%d 0,360" % (p(128), p(282), p(78), p(66)),
        "-fill", "#f6c9a4", "-stroke", "none",
        "-draw", "polygon %d,%d %d,%d %d,%d" % (p(70), p(238), p(76), p(196), p(102), p(226)),
        "-draw", "polygon %d,%d %d,%d %d,%d" % (p(186), p(238), p(180), p(196), p(154), p(226)),
        "-fill", "#fbeee0", "-draw", "ellipse %d,%d %d,%d 0,360" % (p(128), p(312), p(40), p(28)),
        "-fill", "#c76a25", "-draw", "polygon %d,%d %d,%d %d,%d" % (p(112), p(218), p(128), p(246), p(144), p(218)),
        "-fill", "#3a7d3a", "-draw", "ellipse %d,%d %d,%d 0,360" % (p(98), p(272), p(14), p(17)),
        "-draw", "ellipse %d,%d %d,%d 0,360" % (p(158), p(272), p(14), p(17)),
        "-fill", "#1f2124", "-draw", "ellipse %d,%d %d,%d 0,360" % (p(98), p(274), p(5), p(13)),
        "-draw", "ellipse %d,%d %d,%d 0,360" % (p(158), p(274), p(5), p(13)),
        "-fill", "#fdf8f0", "-draw", "circle %d,%d %d,%d" % (p(102), p(266), p(105), p(266)),
        "-draw", "circle %d,%d %d,%d" % (p(162), p(266), p(165), p(266)),
        "-fill", "#d9667a", "-draw", "polygon %d,%d %d,%d %d,%d" % (p(120), p(300), p(136), p(300), p(128), p(310)),
        "-stroke", "#5a3a2a", "-strokewidth", str(max(1, p(2))), "-fill", "none",
        "-draw", "line %d,%d %d,%d" % (p(96), p(312), p(40), p(302)),
        "-draw", "line %d,%d %d,%d" % (p(96), p(318), p(42), p(324)),
        "-draw", "line %d,%d %d,%d" % (p(160), p(312), p(216), p(302)),
        "-draw", "line %d,%d %d,%d" % (p(160), p(318), p(214), p(324)),
        "-stroke", "none",
    ]
    crimp = ["-stroke", "#a993cc", "-strokewidth", str(max(1, p(2)))]
    for x in range(p(6), size, max(3, p(9))):
        crimp += ["-draw", "line %d,%d %d,%d" % (x, p(6), x, p(28))]
    crimp += ["-stroke", "none"]
    back_bars = []
    for i in range(7):
        y = p(200 + i * 26)
        back_bars += ["-draw", "rectangle %d,%d %d,%d" % (half + p(40), y, half + p(40 + 150 - (i % 3) * 30), y + p(10))]
    magick("-size", "%dx%d" % (size, size), "xc:#5c3592",
           # glossy violet front with a lighter lower panel
           "-fill", "#7a4fb4", "-draw", "rectangle 0,%d %d,%d" % (p(360), half, size),
           "-fill", "#f2b33d", "-draw", "rectangle 0,%d %d,%d" % (p(352), half, p(366)),
           "-fill", "#e7dcf3", "-draw", "rectangle 0,0 %d,%d" % (half, p(34)),
           "-fill", "#c7b5e0", "-draw", "rectangle %d,0 %d,%d" % (half, size, p(34)),
           *crimp,
           *cat,
           "-font", FONT_BOLD, "-pointsize", str(p(62)), "-fill", "#fff4e2",
           "-stroke", "#3b1f66", "-strokewidth", str(max(1, p(2))),
           "-annotate", "+%d+%d" % (p(24), p(142)), "МУРКА", "-stroke", "none",
           "-font", FONT_BOLD_ITALIC, "-pointsize", str(p(30)), "-fill", "#ffd27a",
           "-annotate", "+%d+%d" % (p(54), p(410)), "с курицей",
           "-font", FONT_BOLD, "-pointsize", str(p(20)), "-fill", "#efe6fa",
           "-annotate", "+%d+%d" % (p(64), p(460)), "ПАУЧ  85 г",
           # the back: a paler panel with a small wordmark and the print of a table
           "-fill", "#6e48a6", "-draw", "rectangle %d,%d %d,%d" % (half, p(34), size, size),
           "-font", FONT_BOLD, "-pointsize", str(p(34)), "-fill", "#fff4e2",
           "-annotate", "+%d+%d" % (half + p(60), p(140)), "МУРКА",
           "-fill", "#b9a2dc", *back_bars,
           "-depth", "8", path)


def make_all(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    paths = {}
    for v in (1, 2, 3):
        paths["cola%d" % v] = os.path.join(out_dir, "cola_label_%d.png" % v)
        cola_label(paths["cola%d" % v], v)
    paths["paper"] = os.path.join(out_dir, "ruled_paper.png")
    ruled_paper(paths["paper"])
    paths["pouch"] = os.path.join(out_dir, "pouch_print.png")
    pouch_print(paths["pouch"])
    paths["pouch_small"] = os.path.join(out_dir, "pouch_print_small.png")
    pouch_print(paths["pouch_small"], 256)
    return paths


if __name__ == "__main__":
    import sys
    print(make_all(sys.argv[1]))
