#!/usr/bin/python3
"""The content file's schema, with Debian's validator: it is a valid draft 2020-12 schema, every field has a
description, the shipped content passes, and each edit of content-cases.json gets the loader's verdict (or
the one the table gives where a rule spans entries). ContentCasesTest holds the loader to the same table."""
import copy
import json
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
SKIP = 77  # ctest's SKIP_RETURN_CODE

try:
    import jsonschema
except ImportError:
    print("SKIPPED: python3-jsonschema is not installed (tools/deps.sh installs it)")
    sys.exit(SKIP)


def pointer(p):
    return [part.replace("~1", "/").replace("~0", "~") for part in p.split("/")[1:]]


def at(doc, parts, create=False):
    for part in parts:
        if isinstance(doc, list):
            doc = doc[int(part)]
        else:
            doc = doc.setdefault(part, {}) if create else doc[part]
    return doc


def put(doc, p, value):
    *head, last = pointer(p)
    parent = at(doc, head, create=True)
    if isinstance(parent, list):
        parent[int(last)] = value
    else:
        parent[last] = value


def apply(content, case):
    if "document" in case:
        return case["document"]
    doc = copy.deepcopy(content)
    for p in case.get("remove", []):
        *head, last = pointer(p)
        parent = at(doc, head)
        del parent[int(last) if isinstance(parent, list) else last]
    for p, value in case.get("set", {}).items():
        put(doc, p, value)
    for p, (char, n) in case.get("repeat", {}).items():
        put(doc, p, char * n)
    if "kinds" in case:
        doc["toys"] = [dict(doc["toys"][0], id=i) for i in range(case["kinds"])]
    if "boards" in case:
        first = doc["gameServices"]["leaderboards"][0]
        doc["gameServices"]["leaderboards"] = [dict(first, id=f"board{i}") for i in range(case["boards"])]
    return doc


def undescribed(schema, where="#"):
    """Every subschema that names a field (a property or a list's items) must say what it is."""
    missing = []
    for name, sub in schema.get("properties", {}).items():
        if "description" not in sub:
            missing.append(f"{where}/{name}")
        missing += undescribed(sub, f"{where}/{name}")
    if isinstance(schema.get("items"), dict):
        if "description" not in schema["items"]:
            missing.append(f"{where}[]")
        missing += undescribed(schema["items"], f"{where}[]")
    return missing


def main():
    schema = json.loads((ROOT / "assets/content/plushko.schema.json").read_text())
    content = json.loads((ROOT / "assets/content/plushko.json").read_text())
    table = json.loads((ROOT / "tests/tools/content-cases.json").read_text())
    failures = []
    jsonschema.Draft202012Validator.check_schema(schema)
    if schema.get("$schema") != "https://json-schema.org/draft/2020-12/schema":
        failures.append("the schema does not declare draft 2020-12")
    failures += [f"no description: {m}" for m in undescribed(schema)]
    validator = jsonschema.Draft202012Validator(schema)
    errors = [e.message for e in validator.iter_errors(content)]
    if errors:
        failures.append("the shipped content does not pass: " + "; ".join(errors))
    if content.get("$schema") != "./plushko.schema.json":
        failures.append("the shipped content does not name ./plushko.schema.json as its $schema")
    for case in table["cases"]:
        want = case.get("schema", case["loader"])
        errors = [f"{'/'.join(map(str, e.absolute_path))}: {e.message}" for e in validator.iter_errors(apply(content, case))]
        got = "refuses" if errors else "accepts"
        if got != want:
            failures.append(f"{case['name']}: the schema {got}, the table says it {want}" + (f" ({errors[0]})" if errors else ""))
    for f in failures:
        print("FAIL:", f)
    print(f"{len(table['cases'])} cases, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
