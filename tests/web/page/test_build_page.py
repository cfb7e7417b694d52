"""The page's assembly: the form's words read from the window's .ui file, a
renamed widget stopping the build, and an engine that cannot stand inside a
<script> refused.

    python3 -m unittest discover -s tests/web/page -p 'test_*.py'
"""

import base64
import gzip
import pathlib
import re
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[3]
sys.path.insert(0, str(ROOT / "web" / "page"))

import build_page  # noqa: E402
from ui_texts import plain_text, read_ui_texts, without_mnemonic  # noqa: E402


class UiTexts(unittest.TestCase):
    def test_the_window_file_gives_the_form_words(self):
        texts = read_ui_texts(ROOT / "ui" / "GUI_layout.ui")
        cases = [
            ("MainWindow", "windowTitle", "BRAVIK SOLMET"),
            ("label_Title", "text", "BRAVIK SOLMET - Halvine"),  # rich text reduced
            ("groupBox_2", "title", "STEP 2: Vulnerable Habitat Estimation"),
            ("lineEdit_slope", "placeholderText", "optional"),
            ("menuInformation", "title", "Information"),  # mnemonic taken out
            ("actionAssumptions", "shortcut", "F1"),
        ]
        for widget, prop, want in cases:
            with self.subTest(widget=widget):
                self.assertEqual(texts[widget][prop], want)
        self.assertEqual(texts["comboBox_shape"]["items"][0], "Select Errant Drop Shape")

    def test_mnemonics_and_rich_text(self):
        self.assertEqual(without_mnemonic("About &Qt"), ("About Qt", "q"))
        self.assertEqual(without_mnemonic("Salt && &Pepper"), ("Salt & Pepper", "p"))
        self.assertEqual(without_mnemonic("Plain"), ("Plain", ""))
        self.assertEqual(plain_text("<html><head/><body><p>A &amp; B</p></body></html>"), "A & B")


class FillTemplate(unittest.TestCase):
    texts = {"w": {"text": "Length <ft> & \"width\"", "items": ["One", "Two"]}}

    def test_texts_are_escaped_and_lists_become_options(self):
        page = build_page.fill_template("<p>{{w.text}}</p><select>{{w.options}}</select>", self.texts)
        self.assertEqual(
            page,
            "<p>Length &lt;ft&gt; &amp; &quot;width&quot;</p>"
            '<select><option value="0">One</option><option value="1">Two</option></select>',
        )

    def test_a_renamed_widget_or_property_stops_the_build(self):
        for template in ("{{gone.text}}", "{{w.title}}"):
            with self.subTest(template=template), self.assertRaises(KeyError):
                build_page.fill_template(template, self.texts)

    def test_an_engine_that_would_end_its_script_is_refused(self):
        for bad in ("x='</script>'", "a<!--b"):
            with self.subTest(bad=bad), self.assertRaises(ValueError):
                build_page.script_safe(bad, "engine")

    def test_the_page_is_one_file_with_everything_inlined(self):
        with tempfile.TemporaryDirectory() as d:
            engine = pathlib.Path(d) / "engine.js"
            module = base64.b64encode(b"\0asm\1\0\0\0").decode()
            engine.write_text("var SolmetEngine = function () { return 'x\\\\1'; };\n"
                              f'var wasmBinaryFile="data:application/octet-stream;base64,{module}";\n')
            out = pathlib.Path(d) / "page.html"
            build_page.build(build_page.HERE / "page.html", ROOT / "ui" / "GUI_layout.ui", engine, out)
            page = out.read_text()
        self.assertIn("var SolmetEngine = function () { return 'x\\\\1'; };", page)
        left = [m for m in ("/*style*/", "/*page*/", "/*engine*/", "/*module*/", " src=", "<link")
                if m in page]
        self.assertEqual(left, [])
        # The module moved out of the engine's script, gzipped, and back whole.
        self.assertIn('wasmBinaryFile="data:application/octet-stream;base64,";', page)
        packed = re.search(r'<script id="engine-module" type="application/octet-stream">([^<]*)<', page)
        self.assertEqual(gzip.decompress(base64.b64decode(packed.group(1))), b"\0asm\1\0\0\0")
        self.assertIsNone(re.search(r"\{\{\w+\.\w+\}\}", page))


if __name__ == "__main__":
    unittest.main()
