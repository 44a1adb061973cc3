"""Tiny anti-aliased vector painter built on signed distance functions.

A shape is a function (x, y) -> signed distance in pixels (negative inside).
Canvas.paint covers each pixel by how far its centre lies inside the shape,
which gives smooth edges for exact distances and good ones for the min/max
combinations below. Colours are RGB tuples or functions (x, y) -> RGB.
"""

import math


def _clamp01(v):
    return 0.0 if v < 0.0 else 1.0 if v > 1.0 else v


class Canvas:
    """RGBA image of premultiplied floats, composited with the 'over' operator."""

    def __init__(self, w, h):
        self.w = w
        self.h = h
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]

    def paint(self, shape, color, grow=0.0, opacity=1.0, box=None):
        """Paints color over the shape grown outward by grow pixels (negative shrinks)."""
        x0, y0, x1, y1 = box if box else (0, 0, self.w, self.h)
        for y in range(max(0, y0), min(self.h, y1)):
            for x in range(max(0, x0), min(self.w, x1)):
                cx, cy = x + 0.5, y + 0.5
                cov = _clamp01(0.5 - (shape(cx, cy) - grow)) * opacity
                if cov <= 0.0:
                    continue
                col = color(cx, cy) if callable(color) else color
                if len(col) == 4:
                    a = cov * col[3] / 255.0
                else:
                    a = cov
                p = self.px[y * self.w + x]
                inv = 1.0 - a
                p[0] = col[0] / 255.0 * a + p[0] * inv
                p[1] = col[1] / 255.0 * a + p[1] * inv
                p[2] = col[2] / 255.0 * a + p[2] * inv
                p[3] = a + p[3] * inv

    def outlined(self, shape, fill, line, width):
        """Paints the shape in fill with an outline of the given width just outside it."""
        self.paint(shape, line, grow=width)
        self.paint(shape, fill)

    def rows(self, alpha=True, background=(255, 255, 255)):
        """Straight (non-premultiplied) 8-bit rows; without alpha, flattened onto background."""
        out = []
        for y in range(self.h):
            row = []
            for x in range(self.w):
                r, g, b, a = self.px[y * self.w + x]
                if alpha:
                    if a <= 0.0:
                        row.append((0, 0, 0, 0))
                    else:
                        row.append(tuple(int(round(_clamp01(c / a) * 255)) for c in (r, g, b))
                                   + (int(round(a * 255)),))
                else:
                    row.append(tuple(int(round(_clamp01(c + bg / 255.0 * (1.0 - a)) * 255))
                                     for c, bg in zip((r, g, b), background)))
            out.append(row)
        return out


# Shapes -------------------------------------------------------------------

def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ellipse(cx, cy, rx, ry):
    """Approximate distance (exact on the axes), good enough for smooth edges."""
    def d(x, y):
        nx, ny = (x - cx) / rx, (y - cy) / ry
        k = math.hypot(nx, ny)
        if k == 0.0:
            return -min(rx, ry)
        grad = math.hypot(nx / rx, ny / ry)
        return (k - 1.0) * k / grad
    return d


def box(cx, cy, hw, hh, r=0.0):
    """Rectangle centred on (cx, cy) with half sizes hw, hh and corner radius r."""
    def d(x, y):
        qx = abs(x - cx) - hw + r
        qy = abs(y - cy) - hh + r
        return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r
    return d


def rect(x0, y0, x1, y1, r=0.0):
    return box((x0 + x1) / 2.0, (y0 + y1) / 2.0, (x1 - x0) / 2.0, (y1 - y0) / 2.0, r)


def segment(ax, ay, bx, by, r):
    """Capsule: all points within r of the segment a-b."""
    dx, dy = bx - ax, by - ay
    ll = dx * dx + dy * dy

    def d(x, y):
        px, py = x - ax, y - ay
        t = 0.0 if ll == 0 else max(0.0, min(1.0, (px * dx + py * dy) / ll))
        return math.hypot(px - dx * t, py - dy * t) - r
    return d


def polygon(points):
    """Exact distance to a simple polygon given as a list of (x, y)."""
    n = len(points)

    def d(x, y):
        best = float("inf")
        inside = False
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[i - 1]
            ex, ey = bx - ax, by - ay
            wx, wy = x - ax, y - ay
            ll = ex * ex + ey * ey
            t = 0.0 if ll == 0 else max(0.0, min(1.0, (wx * ex + wy * ey) / ll))
            dist = math.hypot(wx - ex * t, wy - ey * t)
            if dist < best:
                best = dist
            if (ay > y) != (by > y):
                if x < ax + (y - ay) * ex / ey:
                    inside = not inside
        return -best if inside else best
    return d


def halfplane(nx, ny, c):
    """Points with nx*x + ny*y <= c are inside; (nx, ny) is normalised here."""
    k = math.hypot(nx, ny)
    nx, ny, c = nx / k, ny / k, c / k
    return lambda x, y: nx * x + ny * y - c


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def intersect(*shapes):
    return lambda x, y: max(s(x, y) for s in shapes)


def subtract(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def shell(shape, half_width):
    """A band of the given half width centred on the shape's edge."""
    return lambda x, y: abs(shape(x, y)) - half_width


def rotated(shape, degrees, cx, cy):
    """The shape turned clockwise on screen by degrees about (cx, cy)."""
    a = math.radians(degrees)
    ca, sa = math.cos(a), math.sin(a)

    def d(x, y):
        dx, dy = x - cx, y - cy
        return shape(cx + dx * ca + dy * sa, cy - dx * sa + dy * ca)
    return d


def star(cx, cy, r_out, r_in, points=4, degrees=0.0):
    pts = []
    for i in range(points * 2):
        a = math.radians(degrees) + math.pi * i / points - math.pi / 2
        r = r_out if i % 2 == 0 else r_in
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return polygon(pts)


# Colours ------------------------------------------------------------------

def mix(c1, c2, t):
    t = _clamp01(t)
    return tuple(a + (b - a) * t for a, b in zip(c1, c2))


def vgrad(top, bottom, y0, y1):
    """Vertical gradient from top at y0 to bottom at y1."""
    return lambda x, y: mix(top, bottom, (y - y0) / float(y1 - y0))


def lingrad(c1, c2, x0, y0, x1, y1):
    """Gradient along the line from (x0, y0) to (x1, y1)."""
    dx, dy = x1 - x0, y1 - y0
    ll = dx * dx + dy * dy
    return lambda x, y: mix(c1, c2, ((x - x0) * dx + (y - y0) * dy) / ll)


def radgrad(inner, outer, cx, cy, r):
    return lambda x, y: mix(inner, outer, math.hypot(x - cx, y - cy) / r)
