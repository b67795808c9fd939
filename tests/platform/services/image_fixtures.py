# Makes the image fixtures of the decoding tests in the folder given as the
# first argument, with cjpeg, ImageMagick and PIL, and the pixels PIL reads
# from each (raw RGBA, "<name>.rgba") with a line "<name> <w> <h>" per file
# in "pil.txt".  Run by Debian's python3.
import io, struct, subprocess, sys
from PIL import Image

out = sys.argv[1]
def path(n): return out + "/" + n

w, h = 37, 23
src = Image.new("RGB", (w, h))
src.putdata([((x * 7) % 256, (y * 11) % 256, ((x + y) * 5) % 256) for y in range(h) for x in range(w)])
src.save(path("src.ppm"))

def run(*args): subprocess.run(args, check=True)
run("cjpeg", "-outfile", path("baseline.jpg"), path("src.ppm"))
run("cjpeg", "-progressive", "-outfile", path("progressive.jpg"), path("src.ppm"))
run("cjpeg", "-grayscale", "-outfile", path("grey.jpg"), path("src.ppm"))
run("/usr/bin/convert", path("src.ppm"), "-colorspace", "CMYK", path("cmyk.jpg"))

# A JFXX segment holding a 5 x 4 JPEG thumbnail, put after the JFIF segment.
thumb = io.BytesIO()
Image.new("RGB", (5, 4), (200, 10, 10)).save(thumb, "JPEG")
payload = b"JFXX\0" + b"\x10" + thumb.getvalue()
main = open(path("baseline.jpg"), "rb").read()
jfif_len = struct.unpack(">H", main[4:6])[0]
cut = 4 + jfif_len
open(path("thumbnail.jpg"), "wb").write(main[:cut] + b"\xff\xe0" + struct.pack(">H", len(payload) + 2) + payload + main[cut:])

rgba = Image.new("RGBA", (w, h))
rgba.putdata([((x * 9) % 256, (y * 13) % 256, 90, (x * y * 3) % 256) for y in range(h) for x in range(w)])
rgba.save(path("rgba.png"))
src.quantize(16).save(path("palette.png"))
Image.frombytes("I;16", (w, h), bytes((i * 37) % 256 for i in range(w * h * 2))).save(path("grey16.png"))
run("/usr/bin/convert", path("src.ppm"), "-interlace", "PNG", path("interlaced.png"))
pal = src.quantize(32)
pal.save(path("transparent.gif"), transparency=3)
run("/usr/bin/convert", path("src.ppm"), "-interlace", "GIF", path("interlaced.gif"))

with open(path("pil.txt"), "w") as listing:
    for n in ["cmyk.jpg", "rgba.png", "palette.png", "grey16.png", "interlaced.png", "transparent.gif", "interlaced.gif"]:
        im = Image.open(path(n))
        im.load()
        if im.mode == "CMYK":
            conv = im.convert("RGB").convert("RGBA")
        elif im.mode == "I;16" or im.mode == "I":
            # PIL keeps 16-bit grey; the 8-bit value is the high byte.
            conv = Image.frombytes("L", im.size, bytes(v >> 8 for v in im.getdata())).convert("RGBA")
        else:
            conv = im.convert("RGBA")
        open(path(n + ".rgba"), "wb").write(conv.tobytes())
        listing.write("%s %d %d\n" % (n, im.size[0], im.size[1]))

# JPEG header facts as PIL reads them:
# "<name> <w> <h> <jfif version> <x dpi * 100> <y dpi * 100> <bands>", dpi as
# PIL derives it from the JFIF units and densities (72 per unit of aspect).
big = Image.new("RGB", (640, 480))
big.putdata([((x // 3) % 256, (y // 2) % 256, 128) for y in range(480) for x in range(640)])
big.save(path("photo.jpg"), dpi=(300, 150))
photo = bytearray(open(path("photo.jpg"), "rb").read())
photo[13:18] = bytes([2, 0, 100, 0, 50])  # dots per centimetre, 100 x 50
open(path("units2.jpg"), "wb").write(photo)
with open(path("pil_jpeg.txt"), "w") as listing:
    for n in ["photo.jpg", "units2.jpg", "baseline.jpg", "grey.jpg", "cmyk.jpg", "thumbnail.jpg", "progressive.jpg"]:
        im = Image.open(path(n))
        ver = im.info.get("jfif_version", (0, 0))
        unit = im.info.get("jfif_unit", -1)
        dens = im.info.get("jfif_density", (0, 0))
        if unit == 0:
            dpi = (72 * dens[0], 72 * dens[1])
        elif unit == 2:  # this PIL gives no dpi for centimetres
            dpi = (dens[0] * 2.54, dens[1] * 2.54)
        else:
            dpi = im.info.get("dpi", (0, 0))
        listing.write("%s %d %d %d %d %d %d\n" % (n, im.size[0], im.size[1], ver[0] * 256 + ver[1],
                      round(dpi[0] * 100), round(dpi[1] * 100), len(im.getbands())))
