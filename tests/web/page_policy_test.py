#!/usr/bin/env python3
"""The page carries its content security policy itself, for a host that
sends no headers: index.html's meta policy is the one in _headers, less the
directives a meta policy cannot carry, and it comes before anything the page
loads, since a meta policy covers only what follows it."""

import sys
import unittest
from html.parser import HTMLParser
from pathlib import Path

WEB = Path(__file__).resolve().parents[2] / "web"
# Browsers ignore these in a meta policy.
HEADER_ONLY = {"frame-ancestors", "report-uri", "sandbox"}


def directives(policy):
    """The policy's directives by name, each with its sources."""
    parsed = {}
    for directive in policy.split(";"):
        words = directive.split()
        if words:
            parsed[words[0]] = words[1:]
    return parsed


def header_policy():
    for line in (WEB / "_headers").read_text(encoding="utf-8").splitlines():
        name, _, value = line.strip().partition(":")
        if name == "Content-Security-Policy":
            return directives(value)
    raise AssertionError("_headers has no Content-Security-Policy")


class HeadElements(HTMLParser):
    """The start tags of the page's head, in order, with their attributes."""

    def __init__(self):
        super().__init__()
        self.elements = []
        self.in_head = False

    def handle_starttag(self, tag, attrs):
        if tag == "head":
            self.in_head = True
        elif self.in_head:
            self.elements.append((tag, dict(attrs)))

    def handle_endtag(self, tag):
        if tag == "head":
            self.in_head = False


def head_elements():
    parser = HeadElements()
    parser.feed((WEB / "index.html").read_text(encoding="utf-8"))
    return parser.elements


def is_policy(element):
    tag, attrs = element
    return tag == "meta" and attrs.get("http-equiv", "").lower() == "content-security-policy"


class PagePolicyTest(unittest.TestCase):
    def test_the_meta_policy_is_the_headers_policy_less_what_only_a_header_carries(self):
        policies = [attrs["content"] for tag, attrs in head_elements() if is_policy((tag, attrs))]
        self.assertEqual(len(policies), 1, "one meta policy in the head")
        expected = {name: sources for name, sources in header_policy().items() if name not in HEADER_ONLY}
        self.assertEqual(directives(policies[0]), expected)

    def test_the_meta_policy_comes_before_every_script_and_style_sheet(self):
        elements = head_elements()
        first_policy = next((index for index, element in enumerate(elements) if is_policy(element)), None)
        self.assertIsNotNone(first_policy, "a meta policy in the head")
        loads = [index for index, (tag, _) in enumerate(elements) if tag in ("script", "link", "style", "base")]
        self.assertTrue(all(first_policy < index for index in loads), elements)


if __name__ == "__main__":
    sys.dont_write_bytecode = True
    unittest.main()
