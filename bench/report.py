#!/usr/bin/env python3
"""Turns the output of qor_bench and qor_bench_memory into docs/performance.md and its plots.

The document is bench/performance.md.in with its markers filled in:
  {{CONTEXT}} {{TARGETS}} {{FIGURES}} {{MEMORY}}  generated sections
  {{CHANGES}}                                      before (a baseline run) and now
  {{t:scenario/variant/N}}                         a time ("3.2 ms")
  {{x:scenario/variant/N|scenario/variant/N}}      the ratio of two times ("4.1x")
  {{c:scenario/variant/N:counter}}                 a counter of a scenario ("90143")
  {{m:N:field}}                                    a memory figure in bytes per issue
  {{mx:N:field|field}}                             the ratio of two memory figures ("1.9x")
Only the standard library is used; the plots are drawn by gnuplot.
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys

UNITS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}

# Scenario groups: title, the scenarios (with a label), the variants shown.
GROUPS = [
    ("intake", "1. Intake of N issues", [
        ("intake.existing", "addExistingIssuesInStorage"),
        ("intake.live", "issueAdded one at a time (store included)"),
    ]),
    ("events", "2. One add, one remove, one read-state change at size N", [
        ("event.add", "one add"),
        ("event.remove", "one remove (a message node selected)"),
        ("event.remove.unselected", "one remove, no node selected"),
        ("event.remove.group-selected", "one remove with the issues group selected"),
        ("event.read", "one read-state change"),
    ]),
    ("repaint", "3. Repaint of the expanded top levels (51 nodes)", [
        ("repaint", "text, boldness and colour of every visible node"),
        ("repaint.changed", "the same, first after a read-state change"),
    ]),
    ("select", "4. Node selection (list fill, cache rebuild, counts)", [
        ("select.group", "the issues group"),
        ("select.system", "a system instance (N/10 issues)"),
        ("select.message", "a message node (N/2000 issues)"),
    ]),
    ("search", "5. Search over the rows of the issues group", [
        ("search.first", "first keystroke (\"v\")"),
        ("search.second", "second keystroke (\"va\")"),
    ]),
    ("rows", "6. 10k selected rows", [
        ("select.rows", "selecting them (marks them read, extra info, tree relations)"),
        ("toggle.rows", "read-state toggle in the read column"),
    ]),
    ("navigate", "7. Next-unread navigation, only the last of 50 sibling nodes unread", [
        ("navigate.next-unread", "one click on \"next unread\""),
    ]),
    ("remove-all", "8. Remove all", [
        ("remove-all", "the store's removeAll"),
    ]),
    ("list", "9. The issue list with the issues group selected (qor_bench_list)", [
        ("list.select.group", "selecting the issues group"),
        ("list.search.first", "first keystroke (\"v\"), extra info box included"),
        ("list.search.second", "second keystroke (\"va\"), extra info box included"),
        ("list.remove.shown", "removing an issue the list shows"),
    ]),
]
VARIANTS = ["panel", "reference", "peer", "floor"]


def load_timings(path):
    """Times by (scenario, variant, N): the fastest repetition when a scenario was repeated (the
    "min" aggregate), else the single run."""
    with open(path, encoding="utf-8") as handle:
        data = json.load(handle)
    results = {}
    for bench in data.get("benchmarks", []):
        aggregate = bench.get("run_type") == "aggregate"
        if aggregate and bench.get("aggregate_name") != "min":
            continue
        name = bench.get("run_name", bench["name"])
        parts = name.split("/")
        if len(parts) < 3:
            continue
        key = (parts[0], parts[1], int(parts[2]))
        if key in results and not aggregate:
            continue  # a repetition; the aggregate wins
        if bench.get("error_occurred"):
            results[key] = {"error": bench.get("error_message", "error")}
            continue
        entry = {"ms": bench["real_time"] * UNITS[bench.get("time_unit", "ns")],
                 "iterations": bench.get("iterations", 0), "repeated": aggregate}
        for counter in ("rows", "matches", "nodes", "issues", "siblings"):
            if counter in bench:
                entry[counter] = bench[counter]
        results[key] = entry
    return results, data.get("context", {})


def load_memory(path):
    if not path or not os.path.exists(path):
        return {}
    with open(path, encoding="utf-8") as handle:
        return {entry["issues"]: entry for entry in json.load(handle)}


def time_text(ms):
    if ms is None:
        return "n/a"
    if ms >= 1000:
        return f"{ms / 1000:.2f} s"
    if ms >= 1:
        return f"{ms:.1f} ms" if ms < 100 else f"{ms:.0f} ms"
    if ms >= 0.001:
        return f"{ms * 1000:.1f} µs" if ms < 0.1 else f"{ms * 1000:.0f} µs"
    return f"{ms * 1e6:.0f} ns"


def source_revision():
    """The commit the module was built from, and whether its sources had local changes."""
    try:
        commit = subprocess.run(["git", "rev-parse", "--short", "HEAD"], capture_output=True, text=True,
                                check=True).stdout.strip()
        changed = subprocess.run(["git", "status", "--porcelain", "--", "src", "platform", "toolkits", "apps"],
                                 capture_output=True, text=True, check=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        return "unknown (no git)"
    return f"commit {commit}" + (" with local changes to the sources" if changed else "")


def ratio_text(value):
    if value is None:
        return "n/a"
    if value < 0.1:
        return f"{value:.2g}×"
    return f"{value:.2f}×" if value < 10 else f"{value:.1f}×" if value < 100 else f"{value:.0f}×"


def size_text(n):
    return f"{n // 1_000_000}M" if n % 1_000_000 == 0 else f"{n // 1000}k" if n % 1000 == 0 else str(n)


# What the before/after table shows: (scenario, variant, N).
CHANGES = [
    ("intake.existing", "panel", 100_000), ("intake.existing", "panel", 1_000_000),
    ("intake.live", "panel", 1_000_000),
    ("event.add", "panel", 10_000), ("event.add", "panel", 1_000_000),
    ("event.remove", "panel", 10_000), ("event.remove", "panel", 1_000_000),
    ("event.remove.group-selected", "panel", 1_000_000),
    ("repaint", "panel", 1_000_000), ("repaint.changed", "panel", 1_000_000),
    ("select.system", "panel", 1_000_000), ("select.group", "panel", 100_000),
    ("select.group", "panel", 1_000_000),
    ("search.first", "panel", 100_000), ("search.second", "panel", 100_000),
    ("search.first", "panel", 1_000_000), ("search.second", "panel", 1_000_000),
    ("select.rows", "panel", 1_000_000), ("toggle.rows", "panel", 1_000_000),
    ("navigate.next-unread", "panel", 1_000_000), ("remove-all", "panel", 1_000_000),
    ("list.select.group", "panel", 1_000_000), ("list.search.first", "panel", 1_000_000),
    ("list.search.second", "panel", 1_000_000), ("list.remove.shown", "panel", 1_000_000),
]


class Report:
    def __init__(self, timings, context, memory, baseline=None, baseline_memory=None, baseline_label=""):
        self.timings = timings
        self.context = context
        self.memory = memory
        self.baseline = baseline or {}
        self.baseline_memory = baseline_memory or {}
        self.baseline_label = baseline_label
        self.source = None
        self.sizes = sorted({key[2] for key in timings})

    def ms(self, scenario, variant, n):
        entry = self.timings.get((scenario, variant, n))
        return entry.get("ms") if entry else None

    def counter(self, scenario, variant, n, counter):
        entry = self.timings.get((scenario, variant, n))
        return entry.get(counter) if entry else None

    def ratio(self, a, b):
        if a is None or b is None or b == 0:
            return None
        return a / b

    # --- sections ---------------------------------------------------------------------------

    def context_section(self):
        lines = []
        date = self.context.get("date", "")
        cpus = self.context.get("num_cpus", "?")
        mhz = self.context.get("mhz_per_cpu", "?")
        load = self.context.get("load_avg", [])
        lines.append(f"- Source: {self.source or source_revision()}.")
        lines.append(f"- Run: {date}, {cpus} CPUs at {mhz} MHz, load average at start "
                     f"{', '.join(f'{x:.1f}' for x in load) if load else 'n/a'}; "
                     f"sizes {', '.join(size_text(n) for n in self.sizes)}.")
        return "\n".join(lines)

    def targets(self):
        """(target, measured, verdict) rows; a missing figure gives 'not measured'."""
        big = 1_000_000 if 1_000_000 in self.sizes else (self.sizes[-1] if self.sizes else None)
        mid = 100_000 if 100_000 in self.sizes else None
        small = 10_000 if 10_000 in self.sizes else (self.sizes[0] if self.sizes else None)
        rows = []

        def verdict(value, limit, at_most=True):
            if value is None:
                return "not measured"
            return "PASS" if (value <= limit if at_most else value >= limit) else "FAIL"

        def x(value):
            return ratio_text(value)

        if big:
            r = self.ratio(self.ms("intake.existing", "panel", big), self.ms("intake.existing", "floor", big))
            rows.append((f"intake ≤ 3× the bare grouping loop ({size_text(big)})", x(r), verdict(r, 3)))
            if mid:
                g = self.ratio(self.ms("intake.existing", "panel", big), self.ms("intake.existing", "panel", mid))
                rows.append((f"intake t({size_text(big)}) / t({size_text(mid)}) ≤ 11", x(g), verdict(g, 11)))
            r = self.ratio(self.ms("repaint.changed", "reference", big), self.ms("repaint.changed", "panel", big))
            rows.append((f"repaint after a change ≥ 50× faster than the reference ({size_text(big)})", x(r),
                         verdict(r, 50, False)))
            r = self.ratio(self.ms("repaint", "panel", big), self.ms("repaint", "floor", big))
            rows.append((f"repaint ≤ 3× the cached-count paint ({size_text(big)})", x(r), verdict(r, 3)))
            if small:
                for scenario, label in (("event.add", "one add"), ("event.remove", "one remove"),
                                        ("event.read", "one read-state change")):
                    r = self.ratio(self.ms(scenario, "panel", big), self.ms(scenario, "panel", small))
                    rows.append((f"{label}: t({size_text(big)}) ≤ 3× t({size_text(small)})", x(r), verdict(r, 3)))
            issues = big // 10
            r = self.ratio(self.ms("select.system", "panel", big), self.ms("select.system", "peer", big))
            rows.append((f"selecting a node with {size_text(issues)} issues (a system instance at "
                         f"{size_text(big)}) ≤ ½ of the peer's fill", x(r), verdict(r, 0.5)))
        if mid:
            r = self.ratio(self.ms("select.group", "panel", mid), self.ms("select.group", "peer", mid))
            rows.append((f"(also) selecting the issues group at {size_text(mid)} ≤ ½ of the peer's fill",
                         x(r), verdict(r, 0.5)))
            rows_mid = self.counter("search.first", "panel", mid, "rows")
            for scenario, label in (("search.first", "first keystroke"), ("search.second", "second keystroke")):
                r = self.ratio(self.ms(scenario, "panel", mid), self.ms(scenario, "peer", mid))
                rows.append((f"search over {int(rows_mid or 0)} rows, {label} ≤ ⅓ of the peer's filter",
                             x(r), verdict(r, 1 / 3)))
        mem = self.memory.get(big) if big else None
        if mem:
            idle = (mem["store"] + mem["panel"]) / mem["raw"]
            peak = mem["group_selected_peak"] / mem["raw"]
            rows.append((f"panel plus store memory ≤ 2× the raw records, after intake ({size_text(big)})",
                         x(idle), verdict(idle, 2)))
            rows.append((f"panel plus store memory ≤ 1.6× the raw records, peak with the issues group "
                         f"selected ({size_text(big)})", x(peak), verdict(peak, 1.6)))
        return rows

    def list_targets(self):
        """The issue list's scenarios (qor_bench_list): removal scaling, keystroke and group
        selection against their floors."""
        big = 1_000_000 if 1_000_000 in self.sizes else (self.sizes[-1] if self.sizes else None)
        small = 10_000 if 10_000 in self.sizes else (self.sizes[0] if self.sizes else None)
        rows = []
        if not big:
            return rows

        def verdict(value, limit):
            return "not measured" if value is None else ("PASS" if value <= limit else "FAIL")

        if small:
            r = self.ratio(self.ms("list.remove.shown", "panel", big), self.ms("list.remove.shown", "panel", small))
            rows.append((f"removing an issue the list shows, issues group selected: t({size_text(big)}) ≤ 3× "
                         f"t({size_text(small)})", ratio_text(r), verdict(r, 3)))
        for scenario, label in (("list.search.first", "first"), ("list.search.second", "second")):
            r = self.ratio(self.ms(scenario, "panel", big), self.ms(scenario, "floor", big))
            rows.append((f"{label} keystroke with the issues group selected ({size_text(big)}), extra info box "
                         f"included, ≤ 3× the substring floor", ratio_text(r), verdict(r, 3)))
        r = self.ratio(self.ms("list.select.group", "panel", big), self.ms("list.select.group", "floor", big))
        rows.append((f"selecting the issues group ({size_text(big)}) ≤ 5× the merge-by-object floor",
                     ratio_text(r), verdict(r, 5)))
        return rows

    def targets_section(self):
        lines = ["| Target | Measured | Verdict |", "|---|---|---|"]
        for target, measured, verdict in self.targets() + self.list_targets():
            lines.append(f"| {target} | {measured} | {verdict} |")
        return "\n".join(lines)

    def figures_section(self, plots_dir, plots_link):
        lines = []
        for group_id, title, scenarios in GROUPS:
            present = [(s, label) for s, label in scenarios if any(k[0] == s for k in self.timings)]
            if not present:
                continue
            lines.append(f"### {title}")
            lines.append("")
            header = "| Scenario | Variant | " + " | ".join(size_text(n) for n in self.sizes) + " | Notes |"
            lines.append(header)
            lines.append("|---|---|" + "---|" * len(self.sizes) + "---|")
            for scenario, label in present:
                for variant in VARIANTS:
                    if not any((scenario, variant, n) in self.timings for n in self.sizes):
                        continue
                    cells = []
                    notes = []
                    for n in self.sizes:
                        entry = self.timings.get((scenario, variant, n))
                        if entry is None:
                            cells.append("–")
                        elif "error" in entry:
                            cells.append("error")
                            notes.append(f"{size_text(n)}: {entry['error']}")
                        else:
                            cells.append(time_text(entry["ms"]))
                    counters = []
                    for counter in ("rows", "matches"):
                        values = [self.counter(scenario, variant, n, counter) for n in self.sizes]
                        if any(v is not None for v in values):
                            counters.append(f"{counter} " + " / ".join(
                                "–" if v is None else f"{int(v)}" for v in values))
                    if variant == "panel" and self.sizes:
                        ref = self.ratio(self.ms(scenario, "reference", self.sizes[-1]),
                                         self.ms(scenario, "panel", self.sizes[-1]))
                        if ref is not None:
                            notes.append(f"reference / panel at {size_text(self.sizes[-1])}: {ratio_text(ref)}")
                    lines.append(f"| {label} | {variant} | " + " | ".join(cells) + " | " +
                                 "; ".join(counters + notes) + " |")
            plot = self.plot(group_id, title, present, plots_dir)
            if plot:
                lines.append("")
                lines.append(f"![{title}]({plots_link}/{plot})")
            lines.append("")
        return "\n".join(lines)

    def changes_section(self):
        if not self.baseline:
            return "No baseline run to compare with."
        lines = [f"Before: {self.baseline_label or 'the baseline run'}. Now: this run. "
                 "Below 1.00× is faster.", "",
                 "| Scenario | Variant | N | Before | Now | Now / before |", "|---|---|---|---|---|---|"]
        for scenario, variant, n in CHANGES:
            before = self.baseline.get((scenario, variant, n), {}).get("ms")
            now = self.ms(scenario, variant, n)
            if before is None and now is None:
                continue
            lines.append(f"| {scenario} | {variant} | {size_text(n)} | {time_text(before)} | {time_text(now)} | "
                         f"{ratio_text(self.ratio(now, before))} |")
        for n in sorted(set(self.memory) & set(self.baseline_memory)):
            for field, label in (("store", "memory: store, B/issue"),
                                 ("panel", "memory: panel after intake, B/issue"),
                                 ("group_selected_peak",
                                  "memory: store and panel, peak with the group selected, B/issue")):
                before = self.baseline_memory[n][field]
                now = self.memory[n][field]
                lines.append(f"| {label} | panel | {size_text(n)} | {before:.0f} | {now:.0f} | "
                             f"{ratio_text(now / before if before else None)} |")
        return "\n".join(lines)

    def memory_section(self):
        if not self.memory:
            return "Not measured in this run."
        lines = ["| Issues | Raw records | Store | Panel (after intake) | Store + panel, peak during intake |"
                 " Store + panel, issues group selected | Peak with the group selected | Rows |",
                 "|---|---|---|---|---|---|---|---|"]
        for n in sorted(self.memory):
            m = self.memory[n]
            lines.append(f"| {size_text(n)} | {m['raw']:.0f} | {m['store']:.0f} | {m['panel']:.0f} | "
                         f"{m['intake_peak']:.0f} | {m['group_selected']:.0f} | {m['group_selected_peak']:.0f} | "
                         f"{m['rows']} |")
        return "\n".join(lines)

    # --- plots -------------------------------------------------------------------------------

    COLOURS = {"panel": "#1f5fbf", "reference": "#c0392b", "peer": "#27ae60", "floor": "#7f7f7f"}

    def plot(self, group_id, title, scenarios, plots_dir):
        """One PNG per group: a log-log panel of time against N per scenario, a line per variant."""
        if not shutil.which("gnuplot") or len(self.sizes) < 2:
            return None
        os.makedirs(plots_dir, exist_ok=True)
        panels = []
        for scenario, label in scenarios:
            series = []
            for variant in VARIANTS:
                points = [(n, self.ms(scenario, variant, n)) for n in self.sizes]
                points = [(n, t) for n, t in points if t is not None and t > 0]
                if len(points) >= 2:
                    series.append((variant, points))
            if series:
                panels.append((label, series))
        if not panels:
            return None
        columns = min(3, len(panels))
        rows = (len(panels) + columns - 1) // columns
        data_path = os.path.join(plots_dir, f"{group_id}.dat")
        commands = []
        index = 0
        with open(data_path, "w", encoding="utf-8") as handle:
            for label, series in panels:
                plots = []
                for variant, points in series:
                    for n, t in points:
                        handle.write(f"{n} {t}\n")
                    handle.write("\n\n")
                    plots.append(f"'{data_path}' index {index} with linespoints lw 2 pt 7 "
                                 f"lc rgb '{self.COLOURS[variant]}' title '{variant}'")
                    index += 1
                safe = label.replace("'", "").replace('"', "")
                # Names such as qor_bench_list stay as written: no subscripts.
                commands.append(f"set title '{safe}' noenhanced")
                commands.append("plot " + ", ".join(plots))
        xtics = ", ".join(f'"{size_text(n)}" {n}' for n in self.sizes)
        png = f"{group_id}.png"
        script = "\n".join([
            f"set terminal pngcairo size {440 * columns},{340 * rows + 40} font 'Sans,9'",
            f"set output '{os.path.join(plots_dir, png)}'",
            "set logscale xy",
            f"set xtics ({xtics})",
            f"set xrange [{self.sizes[0] / 1.6}:{self.sizes[-1] * 1.6}]",
            "set format y '10^{%L}'",
            "set xlabel 'issues'",
            "set ylabel 'ms per operation'",
            "set grid",
            "set key top left",
            f"set multiplot layout {rows},{columns} title '{title.replace(chr(39), '')}' noenhanced",
            *commands,
            "unset multiplot",
        ])
        subprocess.run(["gnuplot"], input=script, text=True, check=True)
        os.remove(data_path)
        return png

    # --- template ----------------------------------------------------------------------------

    def fill(self, template, plots_dir, plots_link):
        def key_of(text):
            scenario, variant, n = text.split("/")
            return scenario, variant, int(n)

        def replace(match):
            kind, body = match.group(1), match.group(2)
            try:
                if kind == "t":
                    return time_text(self.ms(*key_of(body)))
                if kind == "x":
                    a, b = body.split("|")
                    r = self.ratio(self.ms(*key_of(a)), self.ms(*key_of(b)))
                    return ratio_text(r)
                if kind == "c":
                    path, counter = body.rsplit(":", 1)
                    value = self.counter(*key_of(path), counter)
                    return "n/a" if value is None else f"{int(value)}"
                if kind == "mx":
                    n, fields = body.split(":")
                    a, b = fields.split("|")
                    entry = self.memory.get(int(n))
                    return "n/a" if entry is None or not entry[b] else ratio_text(entry[a] / entry[b])
                if kind == "m":
                    n, field = body.split(":")
                    entry = self.memory.get(int(n))
                    return "n/a" if entry is None else f"{entry[field]:.0f}"
            except (ValueError, KeyError):
                pass
            return "n/a"

        text = template
        text = text.replace("{{CONTEXT}}", self.context_section())
        text = text.replace("{{TARGETS}}", self.targets_section())
        text = text.replace("{{FIGURES}}", self.figures_section(plots_dir, plots_link))
        text = text.replace("{{MEMORY}}", self.memory_section())
        text = text.replace("{{CHANGES}}", self.changes_section())
        return re.sub(r"\{\{(mx|[txcm]):([^}]*)\}\}", replace, text)


def store_section(path):
    """The project store's table and its targets, from qor_bench_store's output."""
    if not path or not os.path.exists(path):
        return "_Not measured in this run (qor_bench_store did not run)._"
    with open(path, encoding="utf-8") as handle:
        data = json.load(handle)
    sizes = sorted(data.get("sizes", []), key=lambda entry: entry["issues"])
    if not sizes:
        return "_No sizes measured._"

    def ms(value):
        return time_text(value)

    def mb(value):
        return f"{value / 1e6:.0f} MB" if value >= 1e7 else f"{value / 1e6:.1f} MB"

    fixed = ""
    if "emptyWindowMs" in data:
        fixed = (f" Fixed costs of every open: the window of a project without issues takes "
                 f"{ms(data['emptyWindowMs'])} from its construction to its first paint (counted in the open "
                 f"times); constructing the QApplication takes {ms(data.get('applicationMs', 0.0))} (not "
                 f"counted).")
    lines = [f"Window painted by: {data.get('paint', 'unknown')}.{fixed}", "",
             "| issues | file | DOM parse | loader | first open (parse + import) "
             "| later open (before the window) | later open, store read first "
             "| one read mark's idle step | peak RSS first open | store |",
             "|---|---|---|---|---|---|---|---|---|---|"]
    for entry in sizes:
        lines.append(
            f"| {size_text(entry['issues'])} | {mb(entry['fileBytes'])} | {ms(entry['domParseMs'])} "
            f"| {ms(entry['loaderMs'])} | {ms(entry['firstOpenMs'])} ({ms(entry['firstOpenImportMs'])}) "
            f"| {ms(entry['laterOpenMs'])} ({ms(entry['laterOpenStoreMs'])}) "
            f"| {ms(entry['laterOpenReadFirstMs']) if 'laterOpenReadFirstMs' in entry else '-'} "
            f"| {ms(entry['readMarkIdleMs'])} "
            f"| {entry['firstOpenRssKb'] * 1024 / 1e6:.0f} MB | {mb(entry['storeBytes'])} |")
    lines += ["", "| target | at | measured | limit | |", "|---|---|---|---|---|"]

    def verdict(value, limit):
        return "met" if value <= limit else "FAIL"

    # The opens' targets are the window benchmark's (against floors that do only what the contract
    # needs, less the empty window's fixed cost, which a 10k open against the DOM parse could not
    # meet); the DOM parse stays here as a figure.
    smallest, largest = sizes[0], sizes[-1]
    if largest["issues"] > smallest["issues"]:
        mark = largest["readMarkIdleMs"] / smallest["readMarkIdleMs"]
        lines.append(f"| one read mark's idle step at {size_text(largest['issues'])} / at "
                     f"{size_text(smallest['issues'])} | | {mark:.2f}x | 3x | {verdict(mark, 3.0)} |")
    rss = largest["firstOpenRssKb"] * 1024 / largest["fileBytes"]
    lines.append(f"| peak RSS of the first open / file size | {size_text(largest['issues'])} | {rss:.2f}x | 1.5x "
                 f"| {verdict(rss, 1.5)} |")
    lines += ["", "The opens' targets are in the window's section above: against a simdjson and a sqlite3 floor, "
              "less the empty window's fixed cost."]
    return "\n".join(lines)


def window_section(path, baseline_path=None, baseline_label=""):
    """The window as a person meets it, from qor_bench_window's output: the opens and the close
    beside their floors, every action's time to its painted result and the longest block of the
    event loop meanwhile, and the targets."""
    if not path or not os.path.exists(path):
        return "_Not measured in this run (qor_bench_window did not run)._"
    with open(path, encoding="utf-8") as handle:
        data = json.load(handle)
    sizes = sorted(data.get("sizes", []), key=lambda entry: entry["issues"])
    if not sizes:
        return "_No sizes measured._"

    def ms(value):
        return "-" if value is None or value < 0 else time_text(value)

    def mb(value):
        return f"{value / 1e6:.0f} MB" if value >= 1e7 else f"{value / 1e6:.1f} MB"

    def shown(opened):
        # Runs from before the open showed its progress have the issue log's first paint only.
        return opened.get("shownMs", opened.get("firstPaintMs"))

    empty = data.get("empty") or {}
    fixed = empty.get("firstRowsMs", 0.0)
    lines = [f"The empty window (a project without issues, a later open): shown after {ms(shown(empty))}, "
             f"painted after {ms(fixed)} from the process's start, closed in {ms(empty.get('closeMs'))}; its time "
             "to the paint is the fixed cost the open targets add to their floors.", "",
             "| issues | file | first open: shown / rows | floor: simdjson + SQLite insert | later open: shown / rows "
             "| floor: sqlite3 read | close after an open / after the actions | peak RSS first / later open |",
             "|---|---|---|---|---|---|---|---|"]
    for entry in sizes:
        first, later = entry.get("firstOpen") or {}, entry.get("laterOpen") or {}
        lines.append(
            f"| {size_text(entry['issues'])} | {mb(entry['fileBytes'])} "
            f"| {ms(shown(first))} / {ms(first.get('firstRowsMs'))} | {ms(entry.get('firstOpenFloorMs'))} "
            f"| {ms(shown(later))} / {ms(later.get('firstRowsMs'))} | {ms(entry.get('laterOpenFloorMs'))} "
            f"| {ms(later.get('closeMs'))} / {ms(entry.get('closeAfterActionsMs'))} "
            f"| {first.get('peakRssKb', 0) * 1024 / 1e6:.0f} / {later.get('peakRssKb', 0) * 1024 / 1e6:.0f} MB |")
    names = []
    for entry in sizes:
        for action in entry.get("actions", []):
            if action["name"] not in names:
                names.append(action["name"])
    lines += ["", "Each action from its event to the end of the last paint that showed its result, and in "
              "brackets the longest time the event loop did not run meanwhile (\"-\": no paint showed a result).", "",
              "| action | " + " | ".join(size_text(entry["issues"]) for entry in sizes) + " |",
              "|---|" + "---|" * len(sizes)]
    for name in names:
        cells = []
        for entry in sizes:
            found = [a for a in entry.get("actions", []) if a["name"] == name]
            cells.append(f"{ms(found[0]['ms'])} ({ms(found[0]['blockMs'])})" if found else "")
        lines.append(f"| {name} | " + " | ".join(cells) + " |")

    if baseline_path and os.path.exists(baseline_path):
        with open(baseline_path, encoding="utf-8") as handle:
            before = {entry["issues"]: entry for entry in json.load(handle).get("sizes", [])}

        def figures(entry):
            first, later = entry.get("firstOpen") or {}, entry.get("laterOpen") or {}
            found = {"first open: shown": shown(first), "first open: rows": first.get("firstRowsMs"),
                     "later open: shown": shown(later), "later open: rows": later.get("firstRowsMs"),
                     "close after the actions": entry.get("closeAfterActionsMs")}
            for action in entry.get("actions", []):
                if action["ms"] >= 0:  # an action that showed no result is no figure of it
                    found[action["name"]] = action["ms"]
                    found[action["name"] + ": longest block"] = action["blockMs"]
            return found

        lines += ["", f"Before: {baseline_label or 'the baseline run'} (docs/perf/window-baseline.json). Now: "
                  "this run. Below 1.00x is faster.", "", "| | N | before | now | now / before |",
                  "|---|---|---|---|---|"]
        for entry in sizes:
            if entry["issues"] not in before or entry["issues"] < 100000:
                continue
            old, now = figures(before[entry["issues"]]), figures(entry)
            for name, value in now.items():
                was = old.get(name)
                if value is None or was is None or value < 0 or was < 0:
                    continue
                ratio = f"{value / was:.2f}x" if was > 0 else "-"
                lines.append(f"| {name} | {size_text(entry['issues'])} | {ms(was)} | {ms(value)} | {ratio} |")

    lines += ["", "| target | at | measured | limit | |", "|---|---|---|---|---|"]

    def verdict(value, limit):
        return "met" if value is not None and 0 <= value <= limit else "FAIL"

    for entry in sizes:
        n = size_text(entry["issues"])
        first, later = entry.get("firstOpen") or {}, entry.get("laterOpen") or {}
        for label, opened in (("first", first), ("later", later)):
            at = shown(opened)
            lines.append(f"| a {label} open shows a window (with its progress) | {n} | {ms(at)} | 200 ms "
                         f"| {verdict(at, 200.0)} |")
        if first.get("firstRowsMs") and entry.get("firstOpenFloorMs"):
            ratio = (first["firstRowsMs"] - fixed) / entry["firstOpenFloorMs"]
            lines.append(f"| first open to the rows, less the empty window, / the simdjson + SQLite floor | {n} "
                         f"| {ratio:.2f}x | 2x | {verdict(ratio, 2.0)} |")
        if later.get("firstRowsMs") and entry.get("laterOpenFloorMs"):
            ratio = (later["firstRowsMs"] - fixed) / entry["laterOpenFloorMs"]
            lines.append(f"| later open to the rows, less the empty window, / the sqlite3 read | {n} "
                         f"| {ratio:.2f}x | 2x | {verdict(ratio, 2.0)} |")
        close = entry.get("closeAfterActionsMs")
        lines.append(f"| close after the last commit | {n} | {ms(close)} | 200 ms | {verdict(close, 200.0)} |")
        if entry["issues"] >= 1000000:
            limit = 200.0 if entry["issues"] >= 3000000 else 100.0
            for action in entry.get("actions", []):
                if action["name"] in ("one keystroke", "typing five letters", "Esc"):
                    lines.append(f"| {action['name']}: its result painted | {n} | {ms(action['ms'])} | 150 ms "
                                 f"| {verdict(action['ms'], 150.0)} |")
            worst = max(entry.get("actions", []), key=lambda a: a["blockMs"], default=None)
            if worst:
                lines.append(f"| the longest block of any action ({worst['name']}) | {n} | {ms(worst['blockMs'])} "
                             f"| {limit:.0f} ms | {verdict(worst['blockMs'], limit)} |")
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--timings", required=True, action="append", help="may be given more than once")
    parser.add_argument("--memory")
    parser.add_argument("--template", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--plots", required=True)
    parser.add_argument("--baseline-timings", help="an earlier run's timings, for before/after")
    parser.add_argument("--baseline-memory")
    parser.add_argument("--baseline-label", default="")
    parser.add_argument("--source", help="what the benchmarks were built from (default: the work tree now)")
    parser.add_argument("--store", help="qor_bench_store's output (the project store section)")
    parser.add_argument("--window", help="qor_bench_window's output (the window section)")
    parser.add_argument("--window-baseline", help="an earlier run of qor_bench_window, for before/after")
    parser.add_argument("--window-baseline-label", default="")
    args = parser.parse_args()

    timings, context = {}, {}
    for path in args.timings:
        more, more_context = load_timings(path)
        timings.update(more)
        context = context or more_context
    baseline = None
    if args.baseline_timings and os.path.exists(args.baseline_timings):
        baseline, _ = load_timings(args.baseline_timings)
    report = Report(timings, context, load_memory(args.memory), baseline, load_memory(args.baseline_memory),
                    args.baseline_label)
    report.source = args.source
    with open(args.template, encoding="utf-8") as handle:
        template = handle.read()
    plots_link = os.path.relpath(args.plots, os.path.dirname(os.path.abspath(args.out)) or ".")
    text = report.fill(template, args.plots, plots_link)
    text = text.replace("{{STORE}}", store_section(args.store))
    text = text.replace("{{WINDOW}}", window_section(args.window, args.window_baseline, args.window_baseline_label))
    with open(args.out, "w", encoding="utf-8") as handle:
        handle.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
