#!/usr/bin/env python3
"""Broken and unusual files through prismara-cli: each gives its defined outcome, and no run
takes more memory than the bound, measured by the system's own accounting (the peak resident
set of the finished child, from wait4's rusage).

Usage: hostile_files.py PRISMARA_CLI [JPEG_FIXTURES_FOLDER]
The files are made here, in a temporary folder, from the committed decoder fixtures (the PNG
ones from the folder "png" beside the JPEG folder) and a few lines of Python; nothing is
downloaded.
"""
import json
import os
import random
import resource
import shutil
import subprocess
import sys
import tempfile

PEAK_MEMORY_BOUND_MB = 1024  # any single run, photographs up to the pixel bounds included


def make_files(folder, fixtures):
    colour = open(os.path.join(fixtures, "colour_420.jpg"), "rb").read()
    files = {}

    def put(name, data):
        path = os.path.join(folder, name)
        with open(path, "wb") as out:
            out.write(data)
        files[name] = path

    put("zero-bytes.jpg", b"")
    put("random-bytes.jpg", random.Random(5).randbytes(4096))
    start_of_scan = colour.index(b"\xff\xda")
    put("truncated-in-header.jpg", colour[:20])
    put("truncated-before-scan.jpg", colour[:start_of_scan])
    put("truncated-in-scan.jpg", colour[:start_of_scan + 60])
    put("truncated-near-end.jpg", colour[:-10])
    for name in ("claims_65535x65535.jpg", "claims_16385x12288.jpg", "claims_16384x12288.jpg",
                 "claims_8192x8192.jpg", "claims_8193x8192.jpg",
                 "progressive_claims_8193x8192.jpg", "progressive.jpg", "cmyk_adobe.jpg", "one_pixel.jpg", "exif_rotated.jpg",
                 "grey.jpg"):
        shutil.copy(os.path.join(fixtures, name), os.path.join(folder, name))
        files[name] = os.path.join(folder, name)
    arithmetic = os.path.join(folder, "arithmetic.jpg")
    ppm = subprocess.run(["djpeg", "-ppm", files["progressive.jpg"]], capture_output=True,
                         check=True).stdout
    with open(arithmetic, "wb") as out:
        subprocess.run(["cjpeg", "-arithmetic"], input=ppm, stdout=out, check=True)
    files["arithmetic.jpg"] = arithmetic
    put("png-named.jpg", b"\x89PNG\r\n\x1a\n" + b"\0" * 64)
    put("bmp-named.jpg", b"BM" + b"\0" * 64)
    os.mkdir(os.path.join(folder, "folder.jpg"))
    files["folder.jpg"] = os.path.join(folder, "folder.jpg")
    unreadable = os.path.join(folder, "unreadable.jpg")
    shutil.copy(files["one_pixel.jpg"], unreadable)
    os.chmod(unreadable, 0)
    files["unreadable.jpg"] = unreadable

    pngs = os.path.join(fixtures, "..", "png")
    for name in PNG_FIXTURES:
        shutil.copy(os.path.join(pngs, name), os.path.join(folder, name))
        files[name] = os.path.join(folder, name)
    rgb8 = open(os.path.join(pngs, "rgb8.png"), "rb").read()
    put("png-truncated-in-signature.png", rgb8[:5])
    put("png-random-bytes.png", random.Random(6).randbytes(4096))
    put("text-named.png", b"this is not a photograph\n")
    os.mkdir(os.path.join(folder, "folder.png"))
    files["folder.png"] = os.path.join(folder, "folder.png")
    return files


def calibration(photograph=(1, 1), **changes):
    """A calibration file's object for a band from 0,0 to 1,1 (2 points) on a photograph."""
    document = {
        "format": "Prismara calibration", "version": 1, "date": "2024-06-11T14:05:09Z",
        "photograph": {"width": photograph[0], "height": photograph[1]},
        "band": {"blue": [0, 0], "red": [1, 1], "width": 1},
        "fit": {"degree": 1, "points": 2, "coefficients": [500.0, 100.0],
                "lines": [{"label": "a", "wavelength": 400.0, "position": 0, "residual": 0},
                          {"label": "b", "wavelength": 600.0, "position": 1, "residual": 0}],
                "rms": None}}
    document.update(changes)
    return document


def json_case_writer(folder, files):
    """Writes a case into the folder (bytes as they are, anything else as JSON) and notes it."""
    def put(name, data):
        path = os.path.join(folder, name)
        with open(path, "wb") as out:
            out.write(data if isinstance(data, bytes) else json.dumps(data).encode())
        files[name] = path
    return put


def make_calibration_files(folder, fixtures):
    """Calibration files given to --sample-calibration beside a one-pixel photograph."""
    files = {}
    put = json_case_writer(folder, files)

    good = json.dumps(calibration(), indent=2).encode()
    put("cal-valid.json", calibration())
    put("cal-zero-bytes.json", b"")
    put("cal-random-bytes.json", random.Random(7).randbytes(4096))
    put("cal-truncated.json", good[:len(good) // 2])
    put("cal-deeply-nested.json", b"[" * 30000 + b"]" * 30000)
    put("cal-over-64-KiB.json", b" " * (65 * 1024) + good)
    put("cal-a-photograph.json", open(os.path.join(fixtures, "one_pixel.jpg"), "rb").read())
    put("cal-foreign.json", {"type": "FeatureCollection", "features": []})
    put("cal-newer-version.json", calibration(version=4))
    put("cal-not-utf8.json", good.replace(b'"a"', b'"\xff"'))
    put("cal-not-finite.json", good.replace(b"500.0", b"1e999"))
    put("cal-huge-integer.json", good.replace(b'"width": 1,', b'"width": 99999999999999999999999,'))
    put("cal-other-size.json", calibration(photograph=(820, 21)))
    put("cal-swapped.json", good.replace(b"100.0", b"-100.0"))
    os.mkdir(os.path.join(folder, "cal-folder.json"))
    files["cal-folder.json"] = os.path.join(folder, "cal-folder.json")
    return files


def measurement(**changes):
    """A measurement file's object without photographs, with the series' settings only."""
    side = {"photograph": None, "blue": [0, 0], "red": [1, 1], "wavelengths": [400.0, 720.0],
            "fit": None}
    document = {
        "format": "Prismara measurement", "version": 1, "sample": dict(side),
        "reference": dict(side), "band width": 1,
        "options": {"linearise": False, "subtract background": False, "trust checks": False},
        "plot": {"trace": "sample", "abscissa": "pixel"},
        "beer-lambert": {"wavelength nm": None, "mean points": 0, "unit": "",
                         "path length cm": None, "through origin": False, "standards": [],
                         "unknowns": []}}
    document.update(changes)
    return document


def make_measurement_files(folder, fixtures):
    """Measurement files given to --measurement; none of them can be opened."""
    files = {}
    put = json_case_writer(folder, files)

    def with_sample(**changes):
        side = measurement()["sample"]
        side.update(changes)
        return measurement(sample=side)

    good = json.dumps(measurement(), indent=2).encode()
    photograph = {"path": "sample.jpg", "size": 3, "sha256": "ab" * 32}
    put("meas-zero-bytes.json", b"")
    put("meas-random-bytes.json", random.Random(8).randbytes(4096))
    put("meas-truncated.json", good[:len(good) // 2])
    put("meas-deeply-nested.json", b"[" * 30000 + b"]" * 30000)
    put("meas-over-1-MiB.json", b" " * (1024 * 1024) + good)
    put("meas-a-photograph.json", open(os.path.join(fixtures, "one_pixel.jpg"), "rb").read())
    put("meas-a-calibration.json", calibration())
    put("meas-newer-version.json", measurement(version=2))
    put("meas-not-utf8.json", good.replace(b'"unit": ""', b'"unit": "\xff"'))
    put("meas-huge-integer.json", measurement(**{"band width": 10 ** 23}))
    put("meas-climbs-up.json", with_sample(photograph=dict(photograph, path="../../etc/passwd")))
    put("meas-bad-sha256.json", with_sample(photograph=dict(photograph, sha256="ab" * 31)))
    put("meas-damaged-fit.json", with_sample(fit=calibration(version=4)))
    os.mkfifo(os.path.join(folder, "meas-fifo.json"))
    files["meas-fifo.json"] = os.path.join(folder, "meas-fifo.json")
    os.mkdir(os.path.join(folder, "meas-folder.json"))
    files["meas-folder.json"] = os.path.join(folder, "meas-folder.json")
    return files


PNG_FIXTURES = ("empty.png", "jpeg_named.png", "png_named.jpg", "truncated_in_data.png",
                "truncated_in_header.png", "bad_crc_idat.png", "bad_deflate.png",
                "bad_filter.png", "claims_4294967295x4294967295.png", "claims_65536x1.png",
                "claims_8193x8192.png", "claims_16385x12288.png",
                "interlaced_claims_8193x8192.png", "at_bound_8192x8192.png", "idat_bomb.png",
                "iccp_bomb.png", "huge_text_chunk.png", "huge_chunk_length.png", "zero_width.png",
                "missing_iend.png", "palette_index_past_end.png", "rgba16_interlaced.png",
                "grey8.png", "upper_case.PNG")


# name: (exit status, a piece of standard error, or None)
EXPECTED = {
    "zero-bytes.jpg": (1, "zero-bytes.jpg"),
    "random-bytes.jpg": (1, "is not a photograph: it is neither a JPEG nor a PNG file."),
    "truncated-in-header.jpg": (1, "JPEG datastream contains no image"),
    "truncated-before-scan.jpg": (1, "truncated-before-scan.jpg"),
    "truncated-in-scan.jpg": (0, None),  # the rows after the cut come back grey
    "truncated-near-end.jpg": (0, None),
    "claims_65535x65535.jpg": (1, "65535"),
    "claims_16385x12288.jpg": (1, "16385"),
    "claims_16384x12288.jpg": (0, None),  # at the bound: decodes, the missing data grey
    "claims_8193x8192.jpg": (0, None),
    "claims_8192x8192.jpg": (0, None),
    "progressive_claims_8193x8192.jpg": (1, "progressive JPEG, which is decoded only up to"),
    "progressive.jpg": (0, None),
    "arithmetic.jpg": (0, None),
    "cmyk_adobe.jpg": (0, None),
    "one_pixel.jpg": (0, None),
    "exif_rotated.jpg": (0, None),
    "grey.jpg": (0, "JPG pixel format not 15, 16, 24, or 32 bit."),
    "png-named.jpg": (1, "When is a JPG not a JPG?"),
    "bmp-named.jpg": (1, "is not a photograph: it is neither a JPEG nor a PNG file."),
    "folder.jpg": (1, "folder.jpg\" is a folder, not a photograph."),
    # PNG photographs: refused when damaged or not a photograph at all, never filled in.
    "empty.png": (1, "Empty input file"),
    "jpeg_named.png": (1, "is not a PNG picture"),
    "png_named.jpg": (1, "When is a JPG not a JPG?"),
    "png-truncated-in-signature.png": (1, "png-truncated-in-signature.png"),
    "png-random-bytes.png": (1, "is not a photograph: it is neither a JPEG nor a PNG file."),
    "text-named.png": (1, "is not a photograph: it is neither a JPEG nor a PNG file."),
    "folder.png": (1, "folder.png\" is a folder, not a photograph."),
    "truncated_in_data.png": (1, "ends before the picture is complete"),
    "truncated_in_header.png": (1, "ends before the picture is complete"),
    "bad_crc_idat.png": (1, "checksum"),
    "bad_deflate.png": (1, "damaged"),
    "bad_filter.png": (1, "filter"),
    "claims_4294967295x4294967295.png": (1, "4294967295"),
    "claims_65536x1.png": (1, "65536"),
    "claims_8193x8192.png": (1, "damaged: invalid chunk position"),  # no image data
    "claims_16385x12288.png": (1, "16385"),
    "interlaced_claims_8193x8192.png": (1, "interlaced PNG, which is decoded only up to"),
    "at_bound_8192x8192.png": (0, None),  # decodes (grey: the pixel-format note)
    "idat_bomb.png": (0, None),  # unpacked only as far as the last row
    "iccp_bomb.png": (1, "16 MiB"),
    "huge_text_chunk.png": (1, "16 MiB"),
    "huge_chunk_length.png": (1, "huge_chunk_length.png"),
    "zero_width.png": (1, "width"),
    "missing_iend.png": (0, None),
    "palette_index_past_end.png": (0, None),
    "rgba16_interlaced.png": (0, None),
    "grey8.png": (0, "JPG pixel format not 15, 16, 24, or 32 bit."),
    "upper_case.PNG": (0, None),
}

# Calibration files: a damaged or foreign one is refused with the file named and nothing written.
CALIBRATION_EXPECTED = {
    "cal-valid.json": (0, None),
    "cal-zero-bytes.json": (1, "The calibration file is empty."),
    "cal-random-bytes.json": (1, "it is not valid JSON"),
    "cal-truncated.json": (1, "it is not valid JSON"),
    "cal-deeply-nested.json": (1, "it nests deeper than one ever does"),
    "cal-over-64-KiB.json": (1, "larger than 64 KiB"),
    "cal-a-photograph.json": (1, "it is not valid JSON"),
    "cal-foreign.json": (1, "This is not a Prismara calibration file"),
    "cal-newer-version.json": (1, "has version 4, which this version of Prismara does not read"),
    "cal-not-utf8.json": (1, "it is not valid JSON"),
    "cal-not-finite.json": (1, "The calibration file is damaged"),
    "cal-huge-integer.json": (1, "the photograph's width is not a whole number"),
    "cal-other-size.json": (1, "was made on a photograph of 820 x 21 pixels; this one has 1 x 1"),
    "cal-swapped.json": (1, "the blue and red ends of the band look swapped"),
    "cal-folder.json": (1, "cal-folder.json"),
}

# Measurement files: each is refused with its problem named; a pipe is refused, not waited on.
MEASUREMENT_EXPECTED = {
    "meas-zero-bytes.json": (1, "The measurement file is empty."),
    "meas-random-bytes.json": (1, "This is not a Prismara measurement file: it is not a JSON"),
    "meas-truncated.json": (1, "it is not valid JSON"),
    "meas-deeply-nested.json": (1, "it nests deeper than one ever does"),
    "meas-over-1-MiB.json": (1, "larger than 1 MiB"),
    "meas-a-photograph.json": (1, "This is not a Prismara measurement file: it is not a JSON"),
    "meas-a-calibration.json": (1, "This is not a Prismara measurement file"),
    "meas-newer-version.json": (1, "it was written by a newer version of Prismara"),
    "meas-not-utf8.json": (1, "it is not valid JSON"),
    "meas-huge-integer.json": (1, "the band width is not a whole number"),
    "meas-climbs-up.json": (1, "the sample's photograph's path climbs upwards"),
    "meas-bad-sha256.json": (1, "is not 64 hex digits"),
    "meas-damaged-fit.json": (1, "the sample's \"fit\" is refused. The calibration file has "
                                 "version 4"),
    "meas-fifo.json": (1, "it is not a regular file"),
    "meas-folder.json": (1, "meas-folder.json"),
}


def run(cli, path, arguments=None):
    """Runs the tool on one file; returns (status, stderr, peak resident MB of that run)."""
    pid = os.fork()
    if pid == 0:
        err = os.open(os.path.join(os.path.dirname(path), "stderr.txt"),
                      os.O_WRONLY | os.O_CREAT | os.O_TRUNC)
        null = os.open(os.devnull, os.O_WRONLY)
        os.dup2(null, 1)
        os.dup2(err, 2)
        os.execv(cli, [cli] + (arguments or ["--sample", path, "--sample-blue", "0,0",
                                             "--sample-red", "1,1"]))
    _, status, usage = os.wait4(pid, 0)
    with open(os.path.join(os.path.dirname(path), "stderr.txt")) as err:
        text = err.read()
    return os.waitstatus_to_exitcode(status), text, usage.ru_maxrss / 1024.0


def main():
    cli = sys.argv[1]
    fixtures = sys.argv[2] if len(sys.argv) > 2 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "data", "jpeg")
    failures = 0
    with tempfile.TemporaryDirectory() as folder:
        files = make_files(folder, fixtures)
        expected = dict(EXPECTED)
        # Permissions do not bind root; then the unreadable file simply loads.
        expected["unreadable.jpg"] = (0, None) if os.geteuid() == 0 else (1, "unreadable.jpg")
        photograph = files["one_pixel.jpg"]
        calibrations = make_calibration_files(folder, fixtures)
        expected.update(CALIBRATION_EXPECTED)
        files.update(calibrations)
        measurements = make_measurement_files(folder, fixtures)
        expected.update(MEASUREMENT_EXPECTED)
        files.update(measurements)
        for name, path in sorted(files.items()):
            if name in calibrations:
                status, err, peak = run(cli, path, ["--sample", photograph,
                                                    "--sample-calibration", path])
            elif name in measurements:
                status, err, peak = run(cli, path, ["--measurement", path])
            else:
                status, err, peak = run(cli, path)
            want_status, want_text = expected[name]
            ok = status == want_status and (want_text is None or want_text in err)
            ok = ok and peak <= PEAK_MEMORY_BOUND_MB
            print(f"{'ok ' if ok else 'BAD'} {name:28} exit {status}  peak {peak:7.1f} MB"
                  f"  {err.strip().splitlines()[0] if err.strip() else ''}")
            failures += not ok
    print(f"{len(files) - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
