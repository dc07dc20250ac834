#!/usr/bin/env python3
"""Writes the seed corpus of every fuzz target, one file per input, under OUT/<target>/:
the lines of fuzz/seeds/<kind>.txt (inputs taken from the test tables) and the
conformance data in tests/data/ (JSONTestSuite, the WPT URL inputs, the named
colours, the Base64 vectors).

    python3 fuzz/make_seeds.py OUT
"""
import hashlib
import json
import pathlib
import re
import shutil
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
DATA = ROOT / "tests" / "data"
SEEDS = ROOT / "fuzz" / "seeds"


def lines(kind):
    text = (SEEDS / f"{kind}.txt").read_text(encoding="utf-8")
    return [line for line in text.split("\n") if line]


def utf8(text):
    # WPT inputs hold lone surrogates on purpose: keep them as ill-formed bytes.
    return text.encode("utf-8", "surrogatepass")


def transformation_names():
    source = (ROOT / "src" / "core" / "transform" / "transform.cpp").read_text(encoding="utf-8")
    return re.findall(r'\{"([a-z0-9_]+)", ', source)


def url_inputs():
    for case in json.loads((DATA / "url" / "urltestdata.json").read_text(encoding="utf-8")):
        if isinstance(case, dict):
            data = utf8(case["input"])
            yield data if case.get("base") is None else utf8(case["base"]) + b"\0" + data
    for name in ("IdnaTestV2.json", "toascii.json"):
        for case in json.loads((DATA / "url" / name).read_text(encoding="utf-8")):
            if isinstance(case, dict):
                yield utf8("https://" + case["input"] + "/x")


def colour_inputs():
    yield from (line.encode() for line in lines("color"))
    for name, (r, g, b) in json.loads((DATA / "css" / "css-named-colors.json").read_text()).items():
        yield name.encode()
        yield f"#{r:02x}{g:02x}{b:02x}".encode()


def base64_inputs():
    yield from (line.encode() for line in lines("base64"))
    for plain, encoded in json.loads((DATA / "vectors" / "vectors.json").read_text())["base64"]:
        yield plain.encode()
        yield encoded.encode()


def transform_inputs():
    names = transformation_names()
    for line in lines("transform"):
        name, _, content = line.partition("\t")
        content = content.replace("\\n", "\n").replace("\\t", "\t")
        yield bytes([names.index(name)]) + content.encode("utf-8")


def corpora():
    return {
        "json_fuzzer": (p.read_bytes() for p in sorted((DATA / "json" / "test_parsing").iterdir())),
        "url_fuzzer": url_inputs(),
        "color_fuzzer": colour_inputs(),
        "timestamp_fuzzer": (line.encode() for line in lines("timestamp")),
        "jwt_fuzzer": (line.encode() for line in lines("jwt")),
        "detect_fuzzer": (line.encode() for line in lines("detect") + lines("secrets")),
        "transform_fuzzer": transform_inputs(),
        "base64_fuzzer": base64_inputs(),
        "secrets_fuzzer": (line.encode() for line in lines("secrets")),
        "bridge_fuzzer": (line.encode() for line in lines("bridge")),
    }


def main():
    out = pathlib.Path(sys.argv[1])
    for target, inputs in corpora().items():
        folder = out / target
        shutil.rmtree(folder, ignore_errors=True)
        folder.mkdir(parents=True)
        for data in inputs:
            (folder / hashlib.sha1(data).hexdigest()).write_bytes(data)


if __name__ == "__main__":
    main()
