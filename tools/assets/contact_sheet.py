# One picture of every packaged model and picture, for looking the assets over (not packaged):
#   python3 tools/assets/contact_sheet.py [out.png]      (default /tmp/mervak_contact_sheet.png)
# Models are rendered the way the statistics previews frame them, plus a second spun view; pictures
# are shown scaled on backdrops like the ones the game puts them on; the clip as a strip of frames.
import glob
import os
import subprocess
import sys
import tempfile

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
FONT = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"
MODELS = ["pen_cap", "coin", "apple_core", "grenade", "coke_can_1", "coke_can_2", "coke_can_3",
          "paper_ball", "purina_one", "purina_one_android", "cat_ears"]


def run(*cmd):
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "/tmp/mervak_contact_sheet.png"
    a = lambda *p: os.path.join(ROOT, "assets", *p)  # noqa: E731
    with tempfile.TemporaryDirectory() as tmp:
        renders = os.path.join(tmp, "renders")
        run("blender", "-b", "--factory-startup", "-P", os.path.join(ROOT, "tools/assets/render_models.py"),
            "--", renders, "200", *[a(m + ".glb") for m in MODELS])
        tiles = []
        for m in MODELS:
            for suffix in ("", "_spin"):
                tile = os.path.join(tmp, "m_%s%s.png" % (m, suffix))
                run("convert", "-size", "200x200", "xc:#6f7a86", os.path.join(renders, m + suffix + ".png"),
                    "-composite", tile)
                tiles.append((tile, m + suffix))
        models = os.path.join(tmp, "models.png")
        args = []
        for tile, label in tiles:
            args += ["-label", label, tile]
        run("montage", *args, "-tile", "11x2", "-geometry", "+4+4", "-font", FONT, "-pointsize", "13",
            "-background", "#20232a", "-fill", "#e6e6e6", models)
        # pictures: the backgrounds side by side, the lettering on the eye bar's black, the menu on black
        pics = os.path.join(tmp, "pictures.png")
        tag = os.path.join(tmp, "tag.png")
        run("convert", "-size", "1040x320", "xc:#050505", a("mogged_crisp.png"), "-gravity", "center",
            "-composite", "-resize", "520x", tag)
        menu = os.path.join(tmp, "menu.png")
        run("convert", "-size", "440x200", "xc:black", a("mervak_menu_logo.png"), "-gravity", "north",
            "-geometry", "+0+12", "-composite", a("menu", "author_credit.png"), "-gravity", "north",
            "-geometry", "+0+150", "-composite", menu)
        portraits = [a("menu", "level_%s.png" % r) for r in ("mtn", "htn", "chad", "true_adam")]
        labelled = []
        for i, (path, label) in enumerate([(a("classroom_screen.png"), "classroom_screen"),
                                           (a("classroom_android_extended.png"), "classroom_android_extended"),
                                           (tag, "mogged_crisp"), (menu, "logo + author credit")] +
                                          [(p, os.path.basename(p)[:-4]) for p in portraits]):
            one = os.path.join(tmp, "p%d.png" % i)
            height = 520 if i < 2 else 260
            run("montage", "-label", label, path, "-geometry", "x%d+6+6" % height, "-font", FONT,
                "-pointsize", "14", "-background", "#20232a", "-fill", "#e6e6e6", one)
            labelled.append(one)
        small = os.path.join(tmp, "small.png")
        run("montage", *labelled[2:], "-tile", "3x2", "-geometry", "+0+0", "-background", "#20232a", small)
        run("convert", labelled[0], labelled[1], small, "-background", "#20232a", "+append", pics)
        clip = os.path.join(tmp, "clip.png")
        run("ffmpeg", "-loglevel", "error", "-y", "-i", a("video", "explosion.ogv"), "-vf",
            "select=not(mod(n\\,8)),scale=108:-1,tile=12x1", "-frames:v", "1", clip)
        run("convert", "-background", "#20232a", "-gravity", "center", models, pics, clip, "-append", out)
    print(out)


main()
