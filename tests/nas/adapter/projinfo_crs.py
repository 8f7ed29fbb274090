"""Checks projected systems against PROJ's database through projinfo.

Reads lines "<crs code> <ellipsoid code> <conversion code>" (EPSG; conversion 0
for any) and prints "<crs code> OK", or "<crs code> " and what differs.
"""
import json
import subprocess
import sys


def projjson(code, kind=None):
    command = ["projinfo", "-o", "PROJJSON", "--single-line", "-q"]
    if kind:
        command += ["-k", kind]
    result = subprocess.run(command + ["EPSG:%s" % code], capture_output=True, text=True)
    return json.loads(result.stdout) if result.returncode == 0 else None


def ellipsoid_of(crs):
    base = crs["base_crs"]
    return (base.get("datum") or base.get("datum_ensemble"))["ellipsoid"]


for line in sys.stdin:
    crs_code, ellipsoid_code, conversion_code = line.split()
    crs = projjson(crs_code)
    if not crs or crs.get("type") != "ProjectedCRS":
        print(crs_code, "not a projected system")
        continue
    wanted = projjson(ellipsoid_code, "ellipsoid")
    found = ellipsoid_of(crs)
    problems = []
    if not wanted or (wanted["semi_major_axis"], wanted.get("inverse_flattening")) != (
            found["semi_major_axis"], found.get("inverse_flattening")):
        problems.append("ellipsoid %s" % found["name"])
    method = crs["conversion"]["method"].get("id", {}).get("code")
    if method != 9807:
        problems.append("method %s" % method)
    if conversion_code != "0":
        conversion = projjson(conversion_code, "operation")
        values = lambda c: [(p["name"], p["value"]) for p in c["parameters"]]
        if not conversion or values(conversion) != values(crs["conversion"]):
            problems.append("conversion %s" % crs["conversion"]["name"])
    print(crs_code, "OK" if not problems else ", ".join(problems))
