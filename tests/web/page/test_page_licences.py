"""The notices the page carries: the comment that leads the built page holds
every piece compiled into the engine with its whole licence text (the Apache
licence once for the pieces that share it), the versions the build staged,
and a notice that cannot stand in a comment or names a text that is not
there stops the build.

    python3 -m unittest discover -s tests/web/page -p 'test_*.py'
"""

import base64
import pathlib
import re
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[3]
sys.path.insert(0, str(ROOT / "web" / "page"))

import build_page  # noqa: E402
import notices  # noqa: E402

APACHE = pathlib.Path("/usr/share/common-licenses/Apache-2.0")


def flat(text):
    """`text` with every run of white space one space: a notice is the same
    notice however its lines wrap."""
    return " ".join(text.split())


def build_with_fake_engine(out_dir, deps):
    """The page built from the tree's template, form and notices around an
    engine of a few bytes; its HTML."""
    engine = out_dir / "engine.js"
    module = base64.b64encode(b"\0asm\1\0\0\0").decode()
    engine.write_text(f'var wasmBinaryFile="data:application/octet-stream;base64,{module}";\n')
    out = out_dir / "page.html"
    build_page.build(build_page.HERE / "page.html", ROOT / "ui" / "GUI_layout.ui", engine, out, deps)
    return out.read_text(encoding="utf-8")


class BuiltPage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with tempfile.TemporaryDirectory() as d:
            cls.page = build_with_fake_engine(pathlib.Path(d), ROOT / "build" / "web-deps")
        found = re.match(r"<!doctype html>\s*<!--(.*?)-->", cls.page, re.DOTALL)
        cls.comment = found.group(1) if found else ""

    def test_the_page_opens_with_every_piece_and_its_licence(self):
        self.assertTrue(self.comment, "the page does not open with a comment")
        text = flat(self.comment)
        headings = re.findall(r"^==== (.*)$", self.comment, re.MULTILINE)
        # Each piece: a word of its heading, and words only its licence has.
        cases = [
            ("SOLMET", flat((ROOT / "LICENSE").read_text())),
            ("cminpack", "software developed by the University of Chicago, as Operator of Argonne National "
                         "Laboratory"),
            ("Highway", "Copyright: 2019-2022 Google LLC Licence: Apache-2.0"),
            ("nlohmann/json", "Copyright (c) 2013-2022 Niels Lohmann Permission is hereby granted"),
            ("Boost.Math", "The copyright notices in the Software and this entire statement, including the "
                           "above license grant, this restriction and the following disclaimer"),
            ("Emscripten", "Emscripten authors, see AUTHORS file. Permission is hereby granted"),
            ("musl", "Copyright © 2005-2020 Rich Felker, et al. Permission is hereby granted"),
            ("libc++", "LLVM Exceptions to the Apache 2.0 License"),
        ]
        for name, words in cases:
            with self.subTest(piece=name):
                self.assertTrue(any(name in h for h in headings), f"no heading names {name}: {headings}")
                self.assertIn(words, text)

    def test_the_apache_licence_is_carried_whole_and_once(self):
        self.assertEqual(self.comment.count("END OF TERMS AND CONDITIONS"), 1)
        self.assertEqual(len(re.findall(r"^==== Apache License, Version 2\.0$", self.comment, re.MULTILINE)), 1)
        if APACHE.is_file():
            self.assertIn(flat(APACHE.read_text()), flat(self.comment))

    def test_the_versions_are_those_the_build_staged(self):
        hwy = ROOT / "build" / "web-deps" / "include" / "hwy" / "highway.h"
        if not hwy.is_file():
            self.skipTest("no WebAssembly libraries staged (scripts/web-deps.sh)")
        major, minor, patch = (re.search(rf"#define HWY_{p} (\d+)", hwy.read_text()).group(1)
                               for p in ("MAJOR", "MINOR", "PATCH"))
        self.assertIn(f"==== Google Highway {major}.{minor}.{patch}\n", self.comment)
        version = re.search(r"project\(SOLMET VERSION ([0-9.]+)", (ROOT / "CMakeLists.txt").read_text()).group(1)
        self.assertIn(f"==== SOLMET {version}\n", self.comment)


class Notices(unittest.TestCase):
    """licences_comment on a small folder of notices."""

    def notices_of(self, files, deps_files=None):
        with tempfile.TemporaryDirectory() as d:
            root = pathlib.Path(d)
            for name, text in {**files, **(deps_files or {})}.items():
                (root / name).parent.mkdir(parents=True, exist_ok=True)
                (root / name).write_text(text, encoding="utf-8")
            return notices.licences_comment(root / "licences", root, root / "deps")

    def test_versions_shared_texts_and_continued_holders(self):
        comment = self.notices_of({
            "licences/1-a.txt": "Name: Alpha\nVersion-From: @deps/a.pc ^Version: (\\S+)\nCopyright: 2001 A\n"
                                " 2002 B\nShared: X\n\nalpha text\n",
            "licences/2-b.txt": "Name: Beta\nVersion-From: @deps/b.h B_VERSION \"(\\d+)_(\\d+)\"\nShared: X\n\n"
                                "beta text\n",
            "licences/3-c.txt": "Name: Gamma\nVersion-From: @deps/absent.pc (\\S+)\nShared: X\n",
            "licences/shared/X.txt": "Name: Licence X\n\nx text\n",
        }, {"deps/a.pc": "Name: a\nVersion: 9.8.7\n", "deps/b.h": '#define B_VERSION "1_74"\n'})
        self.assertTrue(comment.startswith("<!--\n") and comment.endswith("\n-->"))
        self.assertIn("==== Alpha 9.8.7\nCopyright: 2001 A\n  2002 B\n\nalpha text", comment)
        self.assertIn("==== Beta 1.74\n\nbeta text", comment)
        self.assertIn("==== Gamma\n", comment)  # not staged: no version rather than a wrong one
        self.assertEqual(comment.count("x text"), 1)
        self.assertLess(comment.index("beta text"), comment.index("==== Licence X"))

    def test_a_text_from_a_debian_copyright_paragraph(self):
        comment = self.notices_of({
            "licences/a.txt": "Name: A\nText-From: copyright L-1\n",
            "copyright": "Files: *\nLicense: L-1\n first line\n .\n second line\n\nLicense: L-2\n other\n",
        })
        self.assertIn("==== A\n\nfirst line\n\nsecond line\n-->", comment)

    def test_notices_that_stop_the_build(self):
        cases = [
            ("a text that ends the comment", {"licences/a.txt": "Name: A\n\nsee <http://x> -->\n"}),
            ("a text that opens a comment", {"licences/a.txt": "Name: A\n\n<!-- x\n"}),
            ("a line read as a heading", {"licences/a.txt": "Name: A\n\ntext\n==== B\n"}),
            ("no text", {"licences/a.txt": "Name: A\nLicence: MIT\n"}),
            ("no name", {"licences/a.txt": "Licence: MIT\n\ntext\n"}),
            ("a shared text not there", {"licences/a.txt": "Name: A\nShared: Y\n"}),
            ("a paragraph not there", {"licences/a.txt": "Name: A\nText-From: copyright L-9\n",
                                       "copyright": "License: L-1\n text\n"}),
            ("a version the file no longer gives", {"licences/a.txt": "Name: A\nVersion-From: v.h V (\\d+)\n\nt\n",
                                                    "v.h": "#define W 3\n"}),
            ("no notices at all", {"licences/README": "nothing\n"}),
        ]
        for what, files in cases:
            with self.subTest(what), self.assertRaises(ValueError):
                self.notices_of(files)


if __name__ == "__main__":
    unittest.main()
