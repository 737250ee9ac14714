#!/usr/bin/env python3
"""Doxygen input filter: the headers' plain // comments as documentation.

In a namespace, class, struct or enum, a comment line before a declaration becomes ///, and a
comment after a member on its line ///<; a file's first comment (below #pragma once) describes the
file. Comments inside function bodies stay as they are.
"""
import re
import sys


def text_of(comment):
    """A comment's words for doxygen: angle brackets are text (`<name>.jsonl`), not HTML."""
    return comment.replace("<", "\\<").replace(">", "\\>")


SCOPE = re.compile(r"\b(namespace|class|struct|union|enum)\b|extern\s*\"C\"")
lines = open(sys.argv[1], encoding="utf-8").read().split("\n")
out = []
stack = []       # True for a declarative scope, False for a body
pending = ""     # code since the last ; { or } (decides what a { opens)
file_comment = None  # None: not yet met, True: inside it, False: done
for line in lines:
    stripped = line.strip()
    in_scope = all(stack)
    if stripped.startswith("//") and not stripped.startswith("///"):
        if file_comment is None and not pending.strip() and not stack:
            out.append("/// @file")
            file_comment = True
        if file_comment or in_scope:
            indent, _, words = line.partition("//")
            line = indent + "///" + text_of(words)
        out.append(line)
        continue
    if file_comment and not stripped.startswith("#"):
        file_comment = False
    if stripped and not stripped.startswith("#") and file_comment is None:
        file_comment = False
    # Code of the line without strings, characters and its trailing comment.
    code = re.sub(r'"(\\.|[^"\\])*"|\'(\\.|[^\'\\])*\'', '""', line)
    comment_at = code.find("//")
    body = code if comment_at < 0 else code[:comment_at]
    if comment_at >= 0 and in_scope and not code[comment_at:].startswith("///"):
        head = body.rstrip()
        if head.endswith((";", ",")) or re.search(r"[\w)\]]\s*$", head) and not head.endswith(")"):
            line = line[:comment_at] + "///<" + text_of(line[comment_at + 2:])
    if not stripped.startswith("#"):
        for ch in body:
            if ch == "{":
                # A keyword and no parameter list: a scope (not `template <class T> void F(T) {`).
                stack.append(bool(SCOPE.search(pending)) and "(" not in pending and all(stack))
                pending = ""
            elif ch == "}":
                if stack:
                    stack.pop()
                pending = ""
            elif ch == ";":
                pending = ""
            else:
                pending += ch
        pending += " "
    out.append(line)
sys.stdout.write("\n".join(out))
