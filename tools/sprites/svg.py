"""Tiny SVG writing helpers and the shared palette.

The game's loader is a small rasteriser with a few quirks that these helpers
work around:
  * gradients must be defined before the first shape that uses them, so every
    file puts its <defs> first;
  * gradients in objectBoundingBox units render wrongly, so every gradient is
    written in userSpaceOnUse coordinates;
  * group opacity is applied to each child separately, so overlapping children
    of a translucent group show their overlaps.
"""

# One outline colour and width for every foreground sprite keeps the style consistent.
INK = "#3d2b2e"
LINE = 4

PAL = {
    "ink": INK,
    "cream": "#fff6e9",
    "paper": "#fffdf8",
    "skin": "#ffd9bf",
    "skin_shade": "#f5b997",
    "blush": "#ff9b8f",
    "coral": "#ff7f6e",
    "coral_dark": "#e8604f",
    "orange": "#ffa94d",
    "orange_dark": "#f08a2c",
    "yellow": "#ffd45c",
    "gold": "#ffc23d",
    "gold_dark": "#e89a1c",
    "green": "#6cc77a",
    "green_dark": "#46a65a",
    "red": "#ef5d5d",
    "red_dark": "#cf3f46",
    "teal": "#3fb8af",
    "teal_dark": "#2a968e",
    "blue": "#5b9bd5",
    "blue_dark": "#3f7cb8",
    "navy": "#3f4a72",
    "purple": "#9b7fd4",
    "pink": "#ff8fab",
    "pink_light": "#ffc2d1",
    "white": "#ffffff",
    "gray": "#c9c2bd",
    "gray_dark": "#9c938d",
}


def fmt(v):
    """Numbers without trailing zeros keep the files small and diffable."""
    if isinstance(v, float):
        s = f"{v:.2f}".rstrip("0").rstrip(".")
        return s if s not in ("-0", "") else "0"
    return str(v)


def attrs(**kw):
    parts = []
    for key, value in kw.items():
        if value is None:
            continue
        name = key.rstrip("_").replace("_", "-")
        parts.append(f'{name}="{fmt(value)}"')
    return " ".join(parts)


def document(width, height, body, defs=""):
    head = (f'<svg xmlns="http://www.w3.org/2000/svg" version="1.1" '
            f'width="{width}" height="{height}" viewBox="0 0 {width} {height}">\n')
    defs_block = f"<defs>\n{defs}</defs>\n" if defs else ""
    return head + defs_block + body + "</svg>\n"


def _stops(stops):
    out = []
    for stop in stops:
        offset, color = stop[0], stop[1]
        opacity = stop[2] if len(stop) > 2 else None
        out.append(f'  <stop {attrs(offset=offset, stop_color=color, stop_opacity=opacity)}/>\n')
    return "".join(out)


def linear(gid, x1, y1, x2, y2, stops):
    return (f'<linearGradient id="{gid}" gradientUnits="userSpaceOnUse" '
            f'{attrs(x1=x1, y1=y1, x2=x2, y2=y2)}>\n{_stops(stops)}</linearGradient>\n')


def radial(gid, cx, cy, r, stops, transform=None):
    extra = f' gradientTransform="{transform}"' if transform else ""
    return (f'<radialGradient id="{gid}" gradientUnits="userSpaceOnUse" '
            f'{attrs(cx=cx, cy=cy, r=r)}{extra}>\n{_stops(stops)}</radialGradient>\n')


def _paint(fill, stroke, width, opacity, extra):
    kw = {"fill": fill if fill is not None else "none"}
    if stroke:
        kw.update(stroke=stroke, stroke_width=width, stroke_linejoin="round",
                  stroke_linecap="round")
    if opacity is not None:
        kw["opacity"] = opacity
    kw.update(extra)
    return attrs(**kw)


def path(d, fill=None, stroke=INK, width=LINE, opacity=None, **extra):
    return f'<path d="{d}" {_paint(fill, stroke, width, opacity, extra)}/>\n'


def circle(cx, cy, r, fill=None, stroke=INK, width=LINE, opacity=None, **extra):
    return f'<circle {attrs(cx=cx, cy=cy, r=r)} {_paint(fill, stroke, width, opacity, extra)}/>\n'


def ellipse(cx, cy, rx, ry, fill=None, stroke=INK, width=LINE, opacity=None, **extra):
    return (f'<ellipse {attrs(cx=cx, cy=cy, rx=rx, ry=ry)} '
            f'{_paint(fill, stroke, width, opacity, extra)}/>\n')


def rect(x, y, w, h, rx=0, fill=None, stroke=INK, width=LINE, opacity=None, **extra):
    corner = {"rx": rx, "ry": rx} if rx else {}
    return (f'<rect {attrs(x=x, y=y, width=w, height=h, **corner)} '
            f'{_paint(fill, stroke, width, opacity, extra)}/>\n')


def polygon(points, fill=None, stroke=INK, width=LINE, opacity=None, **extra):
    pts = " ".join(f"{fmt(x)},{fmt(y)}" for x, y in points)
    return f'<polygon points="{pts}" {_paint(fill, stroke, width, opacity, extra)}/>\n'


def line(x1, y1, x2, y2, stroke=INK, width=LINE, opacity=None, **extra):
    kw = dict(x1=x1, y1=y1, x2=x2, y2=y2, stroke=stroke, stroke_width=width,
              stroke_linecap="round")
    if opacity is not None:
        kw["opacity"] = opacity
    kw.update(extra)
    return f'<line {attrs(**kw)}/>\n'


def group(body, transform=None, opacity=None):
    kw = {}
    if transform:
        kw["transform"] = transform
    if opacity is not None:
        kw["opacity"] = opacity
    head = f"<g {attrs(**kw)}>" if kw else "<g>"
    return f"{head}\n{body}</g>\n"


def tube(points, fill, thickness, stroke=INK, width=LINE):
    """A limb or rope: a thick rounded stroke with an outline, along a smooth path."""
    d = smooth(points)
    outline = path(d, None, stroke, thickness + 2 * width) if stroke else ""
    return outline + path(d, None, fill, thickness)


def smooth(points):
    """A path through the points using quadratic joins at the inner points."""
    if len(points) == 2:
        (x0, y0), (x1, y1) = points
        return f"M{fmt(x0)} {fmt(y0)} L{fmt(x1)} {fmt(y1)}"
    d = f"M{fmt(points[0][0])} {fmt(points[0][1])}"
    for i in range(1, len(points) - 1):
        cx, cy = points[i]
        nx, ny = points[i + 1]
        if i < len(points) - 2:
            nx, ny = (cx + nx) / 2, (cy + ny) / 2
        d += f" Q{fmt(cx)} {fmt(cy)} {fmt(nx)} {fmt(ny)}"
    return d


def star_points(cx, cy, outer, inner, count=5, rotation=-90.0):
    import math
    pts = []
    for i in range(count * 2):
        r = outer if i % 2 == 0 else inner
        a = math.radians(rotation + i * 180.0 / count)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


class Rand:
    """A small deterministic generator so every run writes identical files."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF or 1

    def next(self):
        x = self.state
        x ^= (x << 13) & 0xFFFFFFFF
        x ^= x >> 17
        x ^= (x << 5) & 0xFFFFFFFF
        self.state = x
        return x / 0xFFFFFFFF

    def uniform(self, a, b):
        return a + (b - a) * self.next()

    def choice(self, items):
        return items[int(self.next() * len(items)) % len(items)]
