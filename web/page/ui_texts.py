"""The words of the desktop window's form, read from its Qt Designer file.

The page says exactly what the window says: every label, list item, group
title, button text, placeholder and accessible text of the page's form comes
from ui/GUI_layout.ui, never copied by hand.

    texts = read_ui_texts(path)
    texts["label_rectangleLength"]["text"]  -> "Length (feet)"
    texts["comboBox_shape"]["items"]        -> ["Select Errant Drop Shape", ...]
"""

import html
import re
import xml.etree.ElementTree as ET

# The string properties of a widget or an action the page shows.
_PROPERTIES = (
    "text",
    "title",
    "windowTitle",
    "placeholderText",
    "accessibleName",
    "accessibleDescription",
    "toolTip",
    "shortcut",
)


def plain_text(qt_text):
    """A Qt label's text as plain text: rich text (the title's HTML) reduced
    to its characters, whitespace collapsed."""
    if "<" in qt_text and ">" in qt_text:
        qt_text = re.sub(r"<head>.*?</head>", "", qt_text, flags=re.S)
        qt_text = re.sub(r"<[^>]*>", "", qt_text)
        qt_text = html.unescape(qt_text)
    return " ".join(qt_text.split())


def without_mnemonic(qt_text):
    """A menu's or action's text without its keyboard mnemonic ("&Information"
    -> "Information"; "&&" is a literal ampersand), and the mnemonic letter
    (or "" when none)."""
    letter = ""
    out = []
    i = 0
    while i < len(qt_text):
        ch = qt_text[i]
        if ch == "&" and i + 1 < len(qt_text):
            nxt = qt_text[i + 1]
            if nxt == "&":
                out.append("&")
            else:
                if not letter:
                    letter = nxt.lower()
                out.append(nxt)
            i += 2
            continue
        out.append(ch)
        i += 1
    return "".join(out), letter


def _string_of(prop):
    s = prop.find("string")
    return None if s is None else (s.text or "")


def read_ui_texts(path):
    """Every named widget's and action's texts in the .ui file at `path`:
    {object name: {property: plain text, "items": [item texts] (lists only),
    "mnemonic": letter (menus and actions with one)}}. Raises ValueError when
    the file holds no main window (not a form's file)."""
    root = ET.parse(path).getroot()
    if root.find(".//widget[@class='QMainWindow']") is None:
        raise ValueError(f"{path}: no main window in this Qt Designer file")
    texts = {}
    for node in root.iter():
        if node.tag not in ("widget", "action"):
            continue
        name = node.get("name")
        if not name:
            continue
        entry = {}
        for prop in node.findall("property"):
            key = prop.get("name")
            value = _string_of(prop)
            if key in _PROPERTIES and value is not None:
                if node.tag == "action" or node.get("class") == "QMenu":
                    value, letter = without_mnemonic(value)
                    if letter:
                        entry["mnemonic"] = letter
                entry[key] = plain_text(value)
        items = [_string_of(p) for item in node.findall("item") for p in item.findall("property")
                 if p.get("name") == "text"]
        if items:
            entry["items"] = [plain_text(t or "") for t in items]
        texts[name] = entry
    return texts
