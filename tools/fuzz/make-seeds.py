#!/usr/bin/env python3
"""Writes the seed corpus for the state fuzzer: valid XML and JSON state blocks and the
edge cases around their headers. Run from anywhere; writes into ./corpus next to this file."""
import json
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))
out = os.path.join(here, "corpus")
os.makedirs(out, exist_ok=True)

ids = ["bypass", "damping", "decay", "duck", "high_cut", "low_cut", "mix", "mod_depth",
       "mod_on", "mod_rate", "mod_shape", "predelay", "size", "width"]
defaults = {"bypass": 0.0, "damping": 6000.0, "decay": 3.0, "duck": 0.0, "high_cut": 9000.0,
            "low_cut": 80.0, "mix": 0.3499999940395355, "mod_depth": 0.5, "mod_on": 1.0,
            "mod_rate": 0.800000011920929, "mod_shape": 0.0, "predelay": 20.0, "size": 1.0,
            "width": 1.0}


def xml_text(root="QuorvelVerb", attrs='theme="tessalind" uiScale="1.0" preset="0"', params=None):
    params = ids if params is None else params
    children = "".join('<PARAM id="%s" value="%r"/>' % (i, defaults[i]) for i in params)
    return '<?xml version="1.0" encoding="UTF-8"?> <%s %s>%s</%s>' % (root, attrs, children, root)


def xml_block(text, length=None):
    data = text.encode("utf-8")
    n = len(data) if length is None else length
    return b"VC2!" + struct.pack("<i", n) + data + b"\0"


def json_block(doc, length=None):
    data = (doc if isinstance(doc, str) else json.dumps(doc)).encode("utf-8")
    n = len(data) if length is None else length
    return struct.pack("<Q", n) + data


seeds = {
    "xml-fresh": xml_block(xml_text()),
    "xml-dusk-program": xml_block(xml_text(attrs='theme="dusk" uiScale="1.75" preset="6"')),
    "xml-no-decay": xml_block(xml_text(params=[i for i in ids if i != "decay"])),
    "xml-no-attributes": xml_block(xml_text(attrs="")),
    "xml-preset-edge": xml_block(xml_text(attrs='theme="Dusk" uiScale="abc" preset="-3"')),
    "xml-lowercase-root": xml_block(xml_text(root="quorvelverb")),
    "xml-length-too-long": xml_block(xml_text(), length=100000),
    "xml-length-zero": xml_block(xml_text(), length=0),
    "xml-out-of-range": xml_block('<?xml version="1.0"?><QuorvelVerb><PARAM id="decay" value="100"/>'
                                  '<PARAM id="bypass" value="0.5"/><PARAM id="mix"/><Other a="b"/></QuorvelVerb>'),
    "json-mix": json_block({"params": {"mix": {"f32": 0.5}}}),
    "json-full": json_block({"params": {i: ({"bool": True} if i in ("bypass", "mod_on") else {"f32": 100.0})
                                        for i in ids},
                             "fields": {"theme": json.dumps("Dusk"),
                                        "editor-state": json.dumps({"scale_factor": 1.25})}}),
    "json-params-array": json_block({"params": [1, 2], "fields": {"theme": "\"Dusk\""}}),
    "json-bare-theme": json_block({"params": {}, "fields": {"theme": "Dusk", "editor-state": "{}"}}),
    "json-length-plus-one": json_block({"params": {"mix": {"f32": 0.5}}},
                                       length=len(json.dumps({"params": {"mix": {"f32": 0.5}}})) + 1),
    "json-short-length": json_block('{"params":{"mix":{"f32":0.25}}} trailing', length=31),
    "json-numbers": json_block('{"params": {"mix": {"f32": -0.5e-3}, "size": {"f32": 123456789012345678}, '
                               '"width": {"f32": "2e10"}}, "fields": {"editor-state": "{\\"scale_factor\\": 1E+2}"}}'),
    "xml-repeated-values": xml_block('<?xml version="1.0"?><QuorvelVerb uiScale="1e-5"><PARAM id="decay" value="12"/>'
                                     '<PARAM id="decay" value="nan"/><PARAM id="mix" value="1e30"/></QuorvelVerb>'),
    # Hostile XML: constructs the framework's parser mishandles, which the reader must refuse
    # or read safely.
    "xml-doctype-quote-nesting": xml_block("<!DOCTYPE a '>" + "<a>" * 2000),
    "xml-doctype-bracket-nesting": xml_block("<!DOCTYPE a [" + "<a>" * 2000),
    "xml-doctype-before-state": xml_block('<!DOCTYPExml version="' + xml_text()[len('<?xml version="'):]),
    "xml-entity-declared": xml_block('<!DOCTYPE r [<!ENTITY e "&e;&e;">]>' + xml_text().replace('tessalind', '&e;')),
    "xml-instruction-in-root": xml_block("<QuorvelVerb><?xml version='1.0'?>x</QuorvelVerb>"),
    "xml-instruction-in-tag": xml_block(xml_text().replace('<PARAM id="mix"', '<PARAM <?pi?> id="mix"')),
    "xml-comment-and-cdata": xml_block(xml_text().replace("</QuorvelVerb>", "<!-- c --><![CDATA[<a>]]></QuorvelVerb>")),
    "xml-quote-hiding-tags": xml_block("<QuorvelVerb><a '>" + "<a>" * 2000),
    "xml-reference-across-tags": xml_block('<QuorvelVerb a="&x">' + "</a>" * 50 + ';">' + "<a>" * 2000),
    "xml-references": xml_block(xml_text(attrs='theme="&#x64;usk" uiScale="&#49;.5" preset="&amp;3"')),
    "xml-unclosed-reference": xml_block(xml_text()[:-14] + "&#x4"),
    "xml-many-attributes": xml_block("<QuorvelVerb" + "".join(' a%d=""' % i for i in range(5000)) + "/>"),
    # A save adds the parameter children a text lacks: at the element limit, beyond it.
    "xml-elements-at-the-limit": xml_block("<QuorvelVerb>" + "<a/>" * 4090 + "</QuorvelVerb>"),
    "xml-scale-nan": xml_block(xml_text(attrs='theme="dusk" uiScale="nan" preset="2"')),
    "json-scale-inf": json_block({"params": {"mix": {"f32": 0.5}},
                                  "fields": {"editor-state": json.dumps({"scale_factor": 1.0}).replace("1.0", "1e999")}}),
    "eight-bytes": b"VC2!\x01\0\0\0",
    "nine-bytes": b"VC2!\x01\0\0\0<",
}

for name, data in seeds.items():
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)
