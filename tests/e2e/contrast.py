"""Luminance contrast as the WCAG formula has it: value matters more than hue. For the tests
that measure whether what a player must see stands out from what lies round it."""


def luminance(p):
    """Relative luminance of an (r, g, b) pixel of 0..255."""
    def linear(v):
        v /= 255.0
        return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(v) for v in p[:3])
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def ratio(a, b):
    """Contrast ratio of two luminances, 1 (none) to 21 (black on white)."""
    hi, lo = max(a, b), min(a, b)
    return (hi + 0.05) / (lo + 0.05)
