"""Variable names as zuravavere-dump shows them, and the record fields they
become."""

from __future__ import annotations

from typing import List, Sequence

# The record's own fields and the columns to_dataframe puts before them: a
# variable of one of these names gets a suffix.
RESERVED_FIELD_NAMES = ("number", "x", "y", "z", "block", "step", "time")


def text_field(field: bytes) -> bytes:
    """A stored text field up to its first zero byte."""
    zero = field.find(b"\0")
    return field if zero < 0 else field[:zero]


def shown_name(stored: bytes) -> str:
    """A stored variable name as zuravavere-dump shows it in every output.

    The text up to the first zero byte, without trailing blanks (spaces;
    leading and inner blanks stay), with every byte that is not part of a
    valid UTF-8 character and every control byte (0x00-0x1F, 0x7F) as
    ``\\xHH`` in upper-case hex; valid UTF-8 and a backslash stay as they
    are. ``b'caf\\xe9  '`` shows as ``'caf\\xE9'``, ``b'tab\\there'`` as
    ``'tab\\x09here'``.
    """
    text = text_field(stored).rstrip(b" ").decode("utf-8", "surrogateescape")
    return "".join(_shown_character(character) for character in text)


def _shown_character(character: str) -> str:
    code = ord(character)
    # surrogateescape turns each byte that is not part of a valid UTF-8
    # character into U+DC80-U+DCFF, which valid UTF-8 never decodes to.
    if 0xDC80 <= code <= 0xDCFF:
        return f"\\x{code - 0xDC00:02X}"
    if code < 0x20 or code == 0x7F:
        return f"\\x{code:02X}"
    return character


def field_names(names: Sequence[str]) -> List[str]:
    """The record field names for the variable NAMES, in order.

    A name equal to one of RESERVED_FIELD_NAMES or to an earlier field name
    gets the first free suffix of ``_2``, ``_3``, ...: ``["x", "p", "p"]``
    gives ``["x_2", "p", "p_2"]``.
    """
    taken = set(RESERVED_FIELD_NAMES)
    # A name's search resumes after the suffix it last gave: the names passed
    # on the way stay taken, so many repeats of a name take linear time.
    next_suffix = {}
    fields = []
    for name in names:
        field = name
        if field in taken:
            suffix = next_suffix.get(name, 2)
            field = f"{name}_{suffix}"
            while field in taken:
                suffix += 1
                field = f"{name}_{suffix}"
            next_suffix[name] = suffix + 1
        taken.add(field)
        fields.append(field)
    return fields
