#!/usr/bin/env python3
# Alternates our command with a yardstick (one or more djpeg runs, timed together) and prints
# the median of the per-round time ratios, so a busy machine slows both sides of each ratio
# alike. The same for processor time (user + system), steadier when other work shares the
# processors. Also prints the peak resident memory of each side, from the kernel's accounting.
#   bench_alternate.py RUNS LABEL -- OUR COMMAND... -- YARDSTICK 1... [-- YARDSTICK 2...]
import os, statistics, sys, time


def run(command):
    """Runs command with its output discarded; returns (wall ms, processor ms, peak KiB)."""
    devnull = os.open(os.devnull, os.O_WRONLY)
    actions = [(os.POSIX_SPAWN_DUP2, devnull, 1), (os.POSIX_SPAWN_DUP2, devnull, 2)]
    start = time.perf_counter()
    pid = os.posix_spawnp(command[0], command, os.environ, file_actions=actions)
    _, status, usage = os.wait4(pid, 0)
    elapsed = (time.perf_counter() - start) * 1000
    os.close(devnull)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"failed: {' '.join(command)}")
    return elapsed, (usage.ru_utime + usage.ru_stime) * 1000, usage.ru_maxrss


def main():
    runs, label, rest = int(sys.argv[1]), sys.argv[2], sys.argv[3:]
    commands, current = [], None
    for word in rest:
        if word == "--":
            current = []
            commands.append(current)
        else:
            current.append(word)
    ours, yardstick = commands[0], commands[1:]
    for command in commands:  # warm the file cache and the libraries
        run(command)
    ours_runs, their_runs = [], []
    for _ in range(runs):
        ours_runs.append(run(ours))
        results = [run(command) for command in yardstick]
        their_runs.append((sum(r[0] for r in results), sum(r[1] for r in results),
                           max(r[2] for r in results)))
    median = statistics.median
    for index, kind in ((0, "wall-clock time"), (1, "processor time")):
        ratios = [o[index] / t[index] for o, t in zip(ours_runs, their_runs)]
        print(f"{label}, {kind}: {median(ratios):.2f} x djpeg (median ratio of {runs} "
              f"alternating rounds, {min(ratios):.2f} to {max(ratios):.2f}; ours "
              f"{median(o[index] for o in ours_runs):.1f} ms, {len(yardstick)} djpeg "
              f"{median(t[index] for t in their_runs):.1f} ms)")
    print(f"{label}: peak resident memory {median(o[2] for o in ours_runs) / 1024:.1f} MiB "
          f"(djpeg {median(t[2] for t in their_runs) / 1024:.1f} MiB)")


if __name__ == "__main__":
    main()
