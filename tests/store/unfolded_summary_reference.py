"""The summary reference of tests/fixtures/store3 with mail's own unfolding
rule: only the line break of a fold goes, the blanks after it stay.

  unfolded_summary_reference.py FILE...   as summary_reference.py
"""
import pathlib
import re

BASE = pathlib.Path(__file__).resolve().parents[1] / "fixtures" / "store3" / "summary_reference.py"
OLD = 'return re.sub(r"\\r?\\n[ \\t]+", "", value)'
NEW = 'return re.sub(r"\\r?\\n(?=[ \\t])", "", value)'

source = BASE.read_text()
if OLD not in source:
    raise SystemExit("the unfolding of " + str(BASE) + " changed: " + OLD + " not found")
exec(compile(source.replace(OLD, NEW), str(BASE), "exec"), {"__name__": "__main__", "re": re})
