"""The layer checker on a two-module tree made for each case."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import check_layers  # noqa: E402


def write(root, path, text):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        f.write(text)


def tree(root, low_includes="", high_includes="", high_deps="low", order="src/low src/high"):
    write(root, "CMakeLists.txt", f"set(RASK_MODULE_DIRS\n  {order}\n)\n")
    write(root, "src/low/CMakeLists.txt", "rask_module(NAME low SOURCES a.cpp DEPS)\n")
    write(root, "src/low/a.h", "#pragma once\n")
    write(root, "src/low/a.cpp", f'#include "low/a.h"\n{low_includes}')
    write(root, "src/high/CMakeLists.txt", f"rask_module(NAME high SOURCES b.cpp DEPS {high_deps})\n")
    write(root, "src/high/b.h", "#pragma once\n")
    write(root, "src/high/b.cpp", f'#include "high/b.h"\n{high_includes}')


class CheckLayers(unittest.TestCase):
    def findings(self, **kwargs):
        with tempfile.TemporaryDirectory() as root:
            tree(root, **kwargs)
            return check_layers.check(root)

    def test_cases(self):
        cases = [
            ("upper uses lower", dict(high_includes='#include "low/a.h"\n'), []),
            ("lower includes upper", dict(low_includes='#include "high/b.h"\n',
                                          high_includes='#include "low/a.h"\n'),
             ['src/low/a.cpp:2: includes "high/b.h" of high, which sits above low']),
            ("include without the link", dict(high_includes='#include "low/a.h"\n', high_deps=""),
             ['src/high/b.cpp:2: includes "low/a.h" of low, which high does not link']),
            ("link without an include", dict(),
             ["src/high/CMakeLists.txt: high links low but includes nothing of it"]),
            ("link against the order", dict(high_includes='#include "low/a.h"\n', order="src/high src/low"),
             ["src/high/CMakeLists.txt: high links low, which sits above it",
              'src/high/b.cpp:2: includes "low/a.h" of low, which sits above high']),
            ("a folder outside the order", dict(high_includes='#include "low/a.h"\n', order="src/low"),
             ["src/high/CMakeLists.txt: target high is in no folder of RASK_MODULE_DIRS"]),
        ]
        for name, kwargs, expected in cases:
            with self.subTest(name):
                self.assertEqual(self.findings(**kwargs), sorted(expected))

    def test_the_server_reaches_only_what_it_shares_with_the_client(self):
        with tempfile.TemporaryDirectory() as root:
            tree(root, high_includes='#include "low/a.h"\n', order="src/low server")
            os.rename(os.path.join(root, "src/high"), os.path.join(root, "server"))
            for name in ("b.cpp", "b.h"):
                path = os.path.join(root, "server", name)
                with open(path, encoding="utf-8") as f:
                    text = f.read().replace("high/b.h", "b.h")
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)
            self.assertEqual(check_layers.check(root), ["server/CMakeLists.txt: server target high reaches low"])


if __name__ == "__main__":
    unittest.main()
