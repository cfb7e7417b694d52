"""The notices of the pieces compiled into the page's engine, read from
web/page/licences/ (its README gives the files' form), as the one HTML
comment that leads the page. The page's Licences dialog reads that comment
back, so a saved page keeps its notices and carries each text once.

The comment, after its opening paragraph, is one section a piece, in the
files' order, then the shared texts the pieces name:

    ==== NAME VERSION
    Copyright: HOLDERS
    Licence: LICENCE

    TEXT
"""

import pathlib
import re

# A section's heading line, as the page's dialog splits the comment on it.
HEADING = "==== "

OPENING = ("The pieces below are compiled into this page's engine; their licences ask that\n"
           "these notices travel with every copy of the page.")


def read_piece(path):
    """{"fields": {name: value}, "body": text} of one file of licences/: the
    header lines up to the first blank line (a line that starts with a space
    goes on the field before, on a new line), then the text. Raises
    ValueError for a header line that is not "Field: value"."""
    head, _, body = path.read_text(encoding="utf-8").partition("\n\n")
    fields = {}
    last = None
    for line in head.splitlines():
        if line.startswith(" ") and last:
            fields[last] += "\n" + line.strip()
            continue
        name, sep, value = line.partition(":")
        if not sep or not name.strip():
            raise ValueError(f"{path.name}: header line {line!r} is not 'Field: value'")
        last = name.strip()
        fields[last] = value.strip()
    if "Name" not in fields:
        raise ValueError(f"{path.name} names no piece")
    return {"fields": fields, "body": body.strip("\n")}


def tree_path(text, root, deps):
    """The file a Version-From or Text-From names: @deps/ under `deps` (the
    WebAssembly libraries' prefix), an absolute path as it is, else under
    the tree's `root`."""
    if text.startswith("@deps/"):
        return deps / text[len("@deps/"):]
    path = pathlib.Path(text)
    return path if path.is_absolute() else root / path


def staged_version(spec, root, deps):
    """The version "FILE REGEX" finds: REGEX's groups in FILE joined by ".",
    or None when FILE is not there (a build without that library staged).
    Raises ValueError when FILE is there but REGEX finds nothing in it: the
    library moved its version, and the page must not name a wrong one."""
    file, _, regex = spec.partition(" ")
    path = tree_path(file, root, deps)
    if not path.is_file():
        return None
    found = re.search(regex, path.read_text(encoding="utf-8", errors="replace"), re.MULTILINE | re.DOTALL)
    if not found or not found.groups():
        raise ValueError(f"no version in {path} by {regex!r}")
    return ".".join(found.groups())


def debian_licence(path, stanza):
    """The text of the "License: STANZA" paragraph of the Debian copyright
    file `path`, its one-space indent and "." blank lines undone. Raises
    ValueError when the file has no such paragraph with a text."""
    lines = path.read_text(encoding="utf-8").splitlines()
    try:
        start = lines.index(f"License: {stanza}") + 1
    except ValueError:
        raise ValueError(f"{path} has no License: {stanza}") from None
    text = []
    for line in lines[start:]:
        if not line.startswith(" "):
            break
        text.append("" if line.strip() == "." else line[1:])
    if not text:
        raise ValueError(f"{path}'s License: {stanza} has no text")
    return "\n".join(text)


def one_heading_free(text, what):
    """`text` unchanged when no line of it starts as a section's heading
    does, which would split one piece's notice in two in the dialog."""
    if any(line.startswith(HEADING) for line in text.splitlines()):
        raise ValueError(f"{what} has a line that starts with {HEADING!r}")
    return text


def comment_safe(text, what):
    """`text` unchanged when it can stand inside an HTML comment; "-->",
    "--!>" or "<!--" would end it early or nest one, and stop the build."""
    for bad in ("-->", "--!>", "<!--"):
        if bad in text:
            raise ValueError(f"{what} holds {bad!r} and cannot stand in the page's leading comment")
    return text


def licences_comment(folder, root, deps):
    """The page's leading comment: every piece of `folder` (its *.txt, by
    name) as a section, then each text of folder/shared/ a piece names under
    Shared, once (a piece whose whole licence is a shared text has no text
    of its own). Raises ValueError for a file out of form, a text it names
    that is not there, a Shared text that folder/shared/ lacks, or a text
    that cannot stand in a comment; OSError for a file it cannot read."""
    sections = []
    shared = []
    for path in sorted(folder.glob("*.txt")):
        piece = read_piece(path)
        f = piece["fields"]
        version = staged_version(f["Version-From"], root, deps) if "Version-From" in f else None
        text = piece["body"]
        if "Text-From" in f:
            file, _, stanza = f["Text-From"].partition(" ")
            source = tree_path(file, root, deps)
            text = debian_licence(source, stanza) if stanza else source.read_text(encoding="utf-8").strip("\n")
        if not text and "Shared" not in f:
            raise ValueError(f"{path.name} carries no licence text")
        lines = [HEADING + f["Name"] + (f" {version}" if version else "")]
        if "Copyright" in f:
            lines.append("Copyright: " + f["Copyright"].replace("\n", "\n  "))
        if "Licence" in f:
            lines.append("Licence: " + f["Licence"])
        sections.append("\n".join(lines) + ("\n\n" + one_heading_free(text, path.name) if text else ""))
        for name in f.get("Shared", "").split():
            if name not in shared:
                shared.append(name)
    for name in shared:
        path = folder / "shared" / f"{name}.txt"
        if not path.is_file():
            raise ValueError(f"no shared text {name} in {folder / 'shared'}")
        piece = read_piece(path)
        sections.append(HEADING + piece["fields"]["Name"] + "\n\n" + one_heading_free(piece["body"], path.name))
    if not sections:
        raise ValueError(f"no notices in {folder}")
    body = "\n\n".join([OPENING] + sections)
    return "<!--\n" + comment_safe(body, str(folder)) + "\n-->"
