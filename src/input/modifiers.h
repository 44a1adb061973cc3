// The modifier keys held with an input event, as a bit set: the toolkit
// reports them with each event, the key bindings name chords of them, and the
// map document's operations act on them. Space counts as a modifier because
// a scroll pane pans while it is held. Header only; needs nothing.
#pragma once

enum ModifierBit : unsigned {
  MOD_NONE = 0,
  MOD_SHIFT = 1u << 0,
  MOD_CTRL = 1u << 1,
  MOD_ALT = 1u << 2,  // either Alt key (Alt Gr included)
  MOD_SPACE = 1u << 3,
};

struct Modifiers {
  unsigned bits = MOD_NONE;

  constexpr Modifiers() = default;
  // From an OR of ModifierBit values.
  constexpr Modifiers(unsigned b) : bits(b) {}  // NOLINT: implicit by design
  constexpr bool shift() const { return (bits & MOD_SHIFT) != 0; }
  constexpr bool ctrl() const { return (bits & MOD_CTRL) != 0; }
  constexpr bool alt() const { return (bits & MOD_ALT) != 0; }
  constexpr bool space() const { return (bits & MOD_SPACE) != 0; }
  // The Shift, Ctrl and Alt bits only: what a key binding names.
  constexpr Modifiers keyChord() const {
    return Modifiers(bits & (MOD_SHIFT | MOD_CTRL | MOD_ALT));
  }
  constexpr bool operator==(Modifiers o) const { return bits == o.bits; }
  constexpr bool operator!=(Modifiers o) const { return bits != o.bits; }
};
