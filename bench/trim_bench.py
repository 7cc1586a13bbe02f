#!/usr/bin/env python3
"""Measures pagetrim against the kernel's limit and prints a Markdown table.

usage: trim_bench.py BUILD_DIR [ROUNDS]

Each trim row runs pagetrim and the reference trimmer in turn on one target,
refilled before every run, in ABBA order, and compares their wall times.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

GiB = 1 << 30
MiB = 1 << 20
PAGE = os.sysconf("SC_PAGE_SIZE")


class Target:
    """A bench_target process holding FILE in MAPPINGS pieces."""

    def __init__(self, build, path, mappings):
        self.process = subprocess.Popen(
            [os.path.join(build, "bench", "bench_target"), path, str(mappings)],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self.pid = int(self.process.stdout.readline())

    def refill(self):
        self.process.stdin.write(b"refill\n")
        self.process.stdin.flush()
        assert self.process.stdout.readline() == b"ready\n"

    def resident(self):
        with open(f"/proc/{self.pid}/statm") as statm:
            return int(statm.read().split()[1]) * PAGE

    def close(self):
        self.process.stdin.close()
        self.process.wait()


def run_measured(command, status=0):
    """Wall time and CPU time (user and system) of one run, in seconds."""
    started = time.perf_counter()
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL)
    _, wait_status, usage = os.wait4(process.pid, 0)
    elapsed = time.perf_counter() - started
    if os.waitstatus_to_exitcode(wait_status) != status:
        sys.exit(f"{command}: status {os.waitstatus_to_exitcode(wait_status)}")
    return elapsed, usage.ru_utime + usage.ru_stime


def run(command, status=0):
    return run_measured(command, status)[0]


def calls(command):
    """process_madvise calls the command makes, counted by strace."""
    with tempfile.NamedTemporaryFile("r") as log:
        subprocess.run(["strace", "-f", "-c", "-e", "trace=process_madvise", "-o", log.name]
                       + command, stdout=subprocess.DEVNULL, check=True)
        for line in log:
            fields = line.split()
            if fields and fields[-1] == "process_madvise":
                return int(fields[3])
    return 0


def peak_resident_kib(build, command):
    launcher = os.path.join(build, "bench", "peak_rss")
    finished = subprocess.run([launcher] + command, stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE, check=True)
    return int(finished.stderr)


def make_file(directory, size):
    path = os.path.join(directory, f"pages-{size}.bin")
    with open(path, "wb") as file:
        file.truncate(size)
    return path


def trim_row(build, directory, size, mappings, rounds):
    tool = os.path.join(build, "pagetrim")
    reference = os.path.join(build, "bench", "reference_trim")
    target = Target(build, make_file(directory, size), mappings)
    sides = {"pagetrim": [tool, str(target.pid)], "reference": [reference, str(target.pid)]}
    # After a trim and a refill the pages alternate between two kernel states
    # (odd and even runs differ by up to 3x), so each side's figure is the
    # mean of its medians in either state; ABBA gives both as many of each.
    wall = {name: ([], []) for name in sides}
    cpu = {name: ([], []) for name in sides}
    reclaimed = {name: [] for name in sides}
    for position, name in enumerate(["pagetrim", "reference", "reference", "pagetrim"] * rounds):
        target.refill()
        before = target.resident()
        elapsed, used = run_measured(sides[name])
        wall[name][position % 2].append(elapsed)
        cpu[name][position % 2].append(used)
        reclaimed[name].append(before - target.resident())
    counted = {}
    for name, command in sides.items():
        target.refill()
        counted[name] = calls(command)
    footprint = None
    if mappings >= 60000:
        target.refill()
        footprint = peak_resident_kib(build, sides["pagetrim"])
    target.close()
    def by_state(samples):
        return {name: (statistics.median(even) + statistics.median(odd)) / 2
                for name, (even, odd) in samples.items()}

    median = by_state(wall)
    cpu_median = by_state(cpu)
    return {
        "label": f"{size // MiB} MiB in {mappings} mapping{'s' if mappings > 1 else ''}",
        "ratio": median["pagetrim"] / median["reference"],
        "cpu ratio": cpu_median["pagetrim"] / cpu_median["reference"],
        "ms": {name: value * 1000 for name, value in median.items()},
        "reclaimed": {name: statistics.median(values) / MiB for name, values in reclaimed.items()},
        "calls": counted,
        "footprint": footprint,
    }


def bound_row(build, directory, rounds):
    tool = os.path.join(build, "pagetrim")
    target = Target(build, make_file(directory, GiB), 1)
    limit = 256 * MiB
    command = [tool, str(target.pid), "0", str(limit)]
    times, landed = [], []
    for _ in range(2 * rounds):
        target.refill()
        times.append(run(command))
        landed.append(target.resident())
    target.refill()
    counted = calls(command)
    target.close()
    return statistics.median(times) * 1000, counted, statistics.median(landed) / MiB


def startup_row(build, runs):
    tool = [os.path.join(build, "pagetrim")]
    reference = [os.path.join(build, "bench", "usage_reference")]
    times = {"pagetrim": [], "reference": []}
    for i in range(runs):
        order = [("pagetrim", tool), ("reference", reference)]
        for name, command in order if i % 2 == 0 else reversed(order):
            times[name].append(run(command, status=1))
    median = {name: statistics.median(values) for name, values in times.items()}
    return median["pagetrim"] / median["reference"], median


def main():
    build = os.path.abspath(sys.argv[1])
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    with tempfile.TemporaryDirectory(dir=build) as directory:
        rows = [trim_row(build, directory, size, mappings, rounds)
                for size, mappings in [(2 * GiB, 1), (GiB, 5000), (GiB, 60000)]]
        bound = bound_row(build, directory, rounds)
    startup, startup_median = startup_row(build, 400)

    print("| trim | pagetrim ms | reference ms | wall ratio (aim <= 1.05) | CPU ratio "
          "| MiB reclaimed (pagetrim / reference) | process_madvise calls (pagetrim / reference) |")
    print("| --- | --- | --- | --- | --- | --- | --- |")
    for row in rows:
        print(f"| {row['label']} | {row['ms']['pagetrim']:.1f} | {row['ms']['reference']:.1f} "
              f"| {row['ratio']:.3f} | {row['cpu ratio']:.3f} "
              f"| {row['reclaimed']['pagetrim']:.0f} / "
              f"{row['reclaimed']['reference']:.0f} | {row['calls']['pagetrim']} / "
              f"{row['calls']['reference']} |")
    print()
    print("| other | figure | aim |")
    print("| --- | --- | --- |")
    print(f"| bound 1024 MiB in 1 mapping to 256 MiB | {bound[0]:.1f} ms, {bound[1]} calls, "
          f"resident {bound[2]:.0f} MiB | at most 256 MiB |")
    print(f"| start-up (usage), pagetrim / C program | {startup:.3f} "
          f"({startup_median['pagetrim'] * 1e6:.0f} / {startup_median['reference'] * 1e6:.0f} us) "
          f"| <= 1.10 |")
    footprint = rows[-1]["footprint"]
    print(f"| peak resident size, 60000-mapping trim | {footprint / 1024:.2f} MiB | <= 4 MiB |")
    sizes = [("Linux x86-64", os.path.join(build, "pagetrim"))]
    source = os.path.dirname(build)
    for name in ["windows-x86", "windows-x64"]:
        sizes.append((f"Windows {name[8:]}", os.path.join(source, name, "pagetrim.exe")))
    for name, path in sizes:
        if os.path.exists(path):
            print(f"| binary size, {name} | {os.path.getsize(path) / 1024:.1f} KiB | |")


if __name__ == "__main__":
    main()
