#!/usr/bin/env python3
"""Writes hvac-plant.json, the sample project of qor-issue-log (format: docs/issue-file.md).

A hospital wing with heating, ventilation and sanitary systems, the objects of their pipes,
ducts and valves, the issues a run of the design checks reports on them, and one collision
detection. Seeded, so the file only changes when this script does:

    python3 apps/issue-log/samples/generate_sample.py
"""

import json
import pathlib
import random
import uuid

rng = random.Random(20240514)


def new_guid():
    return str(uuid.UUID(int=rng.getrandbits(128), version=4))


def utc(day, minutes):
    return "2024-05-%02dT%02d:%02d:00Z" % (day, 7 + minutes // 60, minutes % 60)


models = {
    "hvac": {"guid": new_guid(), "name": "HVAC model"},
    "plumbing": {"guid": new_guid(), "name": "Plumbing model"},
}

system_types = {
    "heating": {"guid": new_guid(), "name": "Heating", "icon": "heating"},
    "ventilation": {"guid": new_guid(), "name": "Ventilation", "icon": "ventilation"},
    "sanitary": {"guid": new_guid(), "name": "Sanitary", "icon": "sanitary"},
}

# code, name, type, model
SYSTEMS = [
    ("HS01", "HS-01 Heating supply, plant room", "heating", "hvac"),
    ("RCN", "RC-N Radiator circuit north", "heating", "hvac"),
    ("RCS", "RC-S Radiator circuit south", "heating", "hvac"),
    ("UFH2", "UFH-2 Underfloor heating, level 2", "heating", "hvac"),
    ("AHU1S", "AHU-1 Supply air, wards", "ventilation", "hvac"),
    ("AHU1E", "AHU-1 Exhaust air, wards", "ventilation", "hvac"),
    ("AHU2S", "AHU-2 Supply air, operating theatres", "ventilation", "hvac"),
    ("KEX", "KEX Kitchen extract", "ventilation", "hvac"),
    ("DCW", "DCW Domestic cold water", "sanitary", "plumbing"),
    ("DHW", "DHW Domestic hot water", "sanitary", "plumbing"),
    ("DHWC", "DHWC Hot water circulation", "sanitary", "plumbing"),
    ("WW", "WW Waste water", "sanitary", "plumbing"),
]
systems = {}
for code, name, kind, model in SYSTEMS:
    systems[code] = {"guid": new_guid(), "name": name, "type": kind, "model": model}

ACTIONS = ["Pipe sizing", "Duct sizing", "Pressure loss calculation", "Hydraulic balancing",
           "Consistency check", "Insulation check", "Fire protection check", "Hygiene check"]
actions = {name: {"guid": new_guid(), "name": name} for name in ACTIONS}

PROFESSION = {"heating": "Heating", "ventilation": "Ventilation", "sanitary": "Plumbing"}
LEVELS = ["basement", "level 1", "level 2", "level 3"]
PIPE_SIZES = ["DN15", "DN20", "DN25", "DN32", "DN40", "DN50", "DN65", "DN80"]
DUCT_SIZES = ["200×200", "300×200", "400×300", "500×300", "600×400", "800×400", "1000×500"]
ROUND_DUCTS = ["Ø125", "Ø160", "Ø200", "Ø250", "Ø315"]

objects = []
objects_of = {code: {} for code in systems}


def add_object(code, kind, name):
    system = systems[code]
    entry = {"guid": new_guid(), "name": name, "kind": kind,
             "model": models[system["model"]]["guid"], "system": system["guid"],
             "profession": PROFESSION[system["type"]]}
    objects.append(entry)
    objects_of[code].setdefault(kind, []).append(entry)


for code, name, kind, model in SYSTEMS:
    if kind == "heating":
        for i in range(1, 15):
            add_object(code, "pipe", "Pipe %s-%03d %s" % (code, i * 3, rng.choice(PIPE_SIZES)))
        for i in range(1, 5):
            add_object(code, "valve", "%s %s-V%02d" % (rng.choice(
                ["Balancing valve", "Thermostatic valve", "Shut-off valve"]), code, i))
        if code == "HS01":
            add_object(code, "pump", "Pump PU-HS01 circulation")
            add_object(code, "tank", "Buffer tank BT-01 1500 l")
        elif code == "UFH2":
            add_object(code, "fitting", "Manifold M-2.1, 8 circuits")
            add_object(code, "fitting", "Manifold M-2.2, 6 circuits")
        else:
            for i in range(1, 6):
                add_object(code, "radiator", "Radiator R-%s-%d.%02d" % (code[-1], rng.randint(1, 3), i * 2))
    elif kind == "ventilation":
        for i in range(1, 15):
            size = rng.choice(DUCT_SIZES if i % 3 else ROUND_DUCTS)
            add_object(code, "duct", "Duct %s-%03d %s" % (code, i * 2, size))
        for i in range(1, 4):
            add_object(code, "damper", "%s %s-%d.%02d" % (rng.choice(["Fire damper FD", "Control damper CD"]), code,
                                                          rng.randint(1, 3), i))
        for i in range(1, 6):
            add_object(code, "terminal", "%s T-%d.%02d" % ("Exhaust terminal" if code.endswith(("E", "X")) else
                                                           "Supply terminal", rng.randint(1, 3), i * 3))
        add_object(code, "fan", "%s fan %s" % ("Extract" if code.endswith(("E", "X")) else "Supply", code))
    else:
        for i in range(1, 15):
            add_object(code, "pipe", "Pipe %s-%03d %s" % (code, i * 4, rng.choice(
                PIPE_SIZES if code != "WW" else ["DN50", "DN70", "DN100", "DN125"])))
        for i in range(1, 4):
            add_object(code, "valve", "%s %s-V%02d" % (rng.choice(
                ["Shut-off valve", "Check valve", "Thermostatic mixing valve"]), code, i))
        if code == "DHW":
            add_object(code, "tank", "Hot water cylinder DHW-1 800 l")
        if code == "DHWC":
            add_object(code, "pump", "Circulation pump PU-DHWC")

messages = []
message_of = {}


def message(key, text):
    entry = {"guid": new_guid(), "text": text}
    messages.append(entry)
    message_of[key] = entry


# key: (text, type, action, object kinds, solvers, systems types, text template)
RULES = [
    ("velocity", "Flow velocity exceeds the permitted maximum", "error", "Pipe sizing", ["pipe"],
     ["Increase the diameter", "Reduce the design flow"], ["heating", "sanitary"],
     lambda o: "Velocity %.1f m/s in %s, limit %.1f m/s" % (rng.uniform(1.6, 2.8), o[0]["name"], 1.5)),
    ("velocity-near", "Flow velocity is close to the permitted maximum", "warning", "Pipe sizing", ["pipe"],
     [], ["heating", "sanitary"],
     lambda o: "Velocity %.2f m/s in %s (limit 1.50 m/s)" % (rng.uniform(1.35, 1.49), o[0]["name"])),
    ("oversized", "Oversized pipe: velocity below 0.3 m/s", "warning", "Pipe sizing", ["pipe"],
     ["Reduce the diameter"], ["heating", "sanitary"],
     lambda o: "%s carries only %.2f m/s" % (o[0]["name"], rng.uniform(0.08, 0.29))),
    ("diameter-step", "Pipe diameter smaller than the pipe upstream", "error", "Consistency check", ["pipe", "pipe"],
     ["Use the upstream diameter"], ["heating", "sanitary"],
     lambda o: "%s follows the wider %s" % (o[0]["name"], o[1]["name"])),
    ("open-end", "Pipe is not connected at one end", "error", "Consistency check", ["pipe"],
     ["Connect to the nearest pipe"], ["heating", "sanitary"],
     lambda o: "Open end of %s at %s" % (o[0]["name"], rng.choice(LEVELS))),
    ("duct-open-end", "Duct is not connected at one end", "error", "Consistency check", ["duct"],
     ["Connect to the nearest duct"], ["ventilation"],
     lambda o: "Open end of %s at %s" % (o[0]["name"], rng.choice(LEVELS))),
    ("duct-velocity", "Air velocity exceeds the permitted maximum", "error", "Duct sizing", ["duct"],
     ["Enlarge the duct", "Reduce the air flow"], ["ventilation"],
     lambda o: "%.1f m/s in %s, limit %.1f m/s" % (rng.uniform(6.5, 9.5), o[0]["name"], 6.0)),
    ("aspect", "Duct aspect ratio greater than 4:1", "warning", "Duct sizing", ["duct"],
     ["Use a square section"], ["ventilation"],
     lambda o: "%s has the ratio %.1f:1" % (o[0]["name"], rng.uniform(4.1, 6.0))),
    ("noise", "Noise at the air terminal may exceed 35 dB(A)", "warning", "Duct sizing", ["terminal"],
     [], ["ventilation"],
     lambda o: "%d dB(A) expected at %s" % (rng.randint(36, 44), o[0]["name"])),
    ("pressure", "Pressure loss exceeds the available pump head", "error", "Pressure loss calculation", ["pipe"],
     ["Recalculate the pump head"], ["heating"],
     lambda o: "Critical path over %s needs %d kPa, pump gives %d kPa" % (o[0]["name"], rng.randint(62, 90), 60)),
    ("pressure-m", "Pressure loss per metre above the recommended value", "warning", "Pressure loss calculation",
     ["pipe"], [], ["heating", "sanitary"],
     lambda o: "%d Pa/m in %s (recommended 150 Pa/m)" % (rng.randint(160, 260), o[0]["name"])),
    ("duct-pressure", "Fan pressure not sufficient for the index run", "error", "Pressure loss calculation",
     ["duct", "fan"], [], ["ventilation"],
     lambda o: "Index run over %s needs %d Pa; %s gives %d Pa" % (o[0]["name"], rng.randint(820, 990),
                                                                 o[1]["name"], 800)),
    ("authority", "Valve authority below 0.3", "warning", "Hydraulic balancing", ["valve"],
     ["Choose a smaller valve"], ["heating"],
     lambda o: "Authority %.2f at %s" % (rng.uniform(0.12, 0.29), o[0]["name"])),
    ("no-setting", "No valve setting reaches the design flow", "error", "Hydraulic balancing", ["valve"],
     ["Choose a larger valve"], ["heating"],
     lambda o: "%s stays %d %% below the design flow" % (o[0]["name"], rng.randint(8, 30))),
    ("preset", "Valve preset calculated", "message", "Hydraulic balancing", ["valve"], [], ["heating"],
     lambda o: "%s: preset %d" % (o[0]["name"], rng.randint(1, 6))),
    ("insulation", "Insulation thickness below the required minimum", "error", "Insulation check", ["pipe"],
     ["Apply the required insulation"], ["heating", "sanitary"],
     lambda o: "%s has %d mm, %d mm required" % (o[0]["name"], rng.choice([9, 13, 19]), rng.choice([20, 25, 30]))),
    ("cold-insulation", "Cold water pipe without insulation in a heated room", "warning", "Insulation check",
     ["pipe"], ["Apply condensation insulation"], ["sanitary"],
     lambda o: "%s runs uninsulated through room %d.%02d" % (o[0]["name"], rng.randint(1, 3), rng.randint(1, 40))),
    ("default-insulation", "Default insulation applied", "message", "Insulation check", ["pipe"], [],
     ["heating", "sanitary"], lambda o: "%s insulated with 30 mm mineral wool" % o[0]["name"]),
    ("fire-damper", "Fire damper missing at a fire compartment boundary", "error", "Fire protection check", ["duct"],
     ["Insert a fire damper"], ["ventilation"],
     lambda o: "%s crosses compartment wall W-%d.%02d without damper" % (o[0]["name"], rng.randint(1, 3),
                                                                         rng.randint(1, 20))),
    ("damper-access", "Fire damper has no access opening", "warning", "Fire protection check", ["damper"], [],
     ["ventilation"], lambda o: "%s cannot be inspected" % o[0]["name"]),
    ("dhw-temperature", "Hot water temperature at the draw-off point below 55 °C", "error", "Hygiene check",
     ["pipe"], ["Insulate the branch", "Add circulation"], ["sanitary"],
     lambda o: "%.1f °C at the end of %s" % (rng.uniform(49, 54.9), o[0]["name"])),
    ("dead-leg", "Dead leg longer than 3 m (legionella risk)", "warning", "Hygiene check", ["pipe"],
     ["Shorten the branch"], ["sanitary"],
     lambda o: "%.1f m without flow behind %s" % (rng.uniform(3.2, 7.5), o[0]["name"])),
    ("stagnation", "Stagnation expected: draw-off point rarely used", "message", "Hygiene check", ["valve"], [],
     ["sanitary"], lambda o: "Flushing plan recommended for %s" % o[0]["name"]),
    ("gradient", "Minimum gradient not reached", "error", "Consistency check", ["pipe"], ["Set 1 % gradient"],
     ["sanitary"], lambda o: "%s falls %.1f %% (1 %% required)" % (o[0]["name"], rng.uniform(0.2, 0.9))),
    ("diameter-up", "Pipe diameter was increased", "message", "Pipe sizing", ["pipe"], [], ["heating", "sanitary"],
     lambda o: "%s enlarged by one size" % o[0]["name"]),
    ("duct-standard", "Duct size adjusted to standard dimensions", "message", "Duct sizing", ["duct"], [],
     ["ventilation"], lambda o: "%s rounded to the next standard size" % o[0]["name"]),
    ("pump-head", "Pump head recalculated", "message", "Pressure loss calculation", ["pump"], [],
     ["heating", "sanitary"], lambda o: "%s: %d kPa at %.1f m³/h" % (o[0]["name"], rng.randint(35, 70),
                                                                     rng.uniform(1.2, 9.0))),
    ("terminal-flow", "Air terminal flow differs from the room's design flow", "warning", "Consistency check",
     ["terminal"], ["Adopt the room's design flow"], ["ventilation"],
     lambda o: "%s supplies %d m³/h, room needs %d m³/h" % (o[0]["name"], rng.randint(90, 160), rng.randint(170, 240))),
    ("radiator-output", "Radiator output below the room's heat load", "error", "Consistency check", ["radiator"],
     ["Choose the next larger radiator"], ["heating"],
     lambda o: "%s gives %d W, room needs %d W" % (o[0]["name"], rng.randint(600, 900), rng.randint(950, 1300))),
    ("tank-volume", "Storage volume checked", "message", "Hygiene check", ["tank"], [], ["sanitary", "heating"],
     lambda o: "%s holds enough for %d minutes of peak demand" % (o[0]["name"], rng.randint(40, 95))),
]
for rule in RULES:
    message(rule[0], rule[1])

issues = []
day_minutes = [0]


def next_time():
    day_minutes[0] += rng.randint(1, 7)
    minutes = day_minutes[0]
    return utc(13 + minutes // 600, minutes % 600)


for code, name, kind, model in SYSTEMS:
    for key, text, issue_type, action, kinds, solvers, types, template in RULES:
        if kind not in types:
            continue
        if any(k not in objects_of[code] for k in kinds):
            continue
        # Most rules hit a system a few times, some not at all.
        count = rng.choice([0, 1, 1, 2, 2, 3, 4] if issue_type != "message" else [0, 1, 2, 3])
        for _ in range(count):
            chosen = []
            for k in kinds:
                pool = [o for o in objects_of[code][k] if o not in chosen]
                chosen.append(rng.choice(pool))
            issue = {"guid": new_guid(), "type": issue_type, "system": systems[code]["guid"],
                     "action": actions[action]["guid"], "message": message_of[key]["guid"],
                     "objects": [o["guid"] for o in chosen], "text": template(chosen), "time": next_time()}
            if rng.random() < (0.45 if issue_type == "message" else 0.3):
                issue["read"] = True
            if issue_type == "error" and rng.random() < 0.14:
                issue["notification"] = 2
            if solvers:
                issue["solvers"] = solvers
                if rng.random() < 0.3:
                    issue["solversWithoutActiveModel"] = True
            issues.append(issue)

# A few checks report one message on every object of a run at once: one issue, several objects.
for code in ("RCN", "AHU1S", "DHW"):
    kind = "pipe" if code != "AHU1S" else "duct"
    chosen = rng.sample(objects_of[code][kind], 4)
    key = "default-insulation" if kind == "pipe" else "duct-standard"
    issues.append({"guid": new_guid(), "type": "message", "system": systems[code]["guid"],
                   "action": actions["Insulation check" if kind == "pipe" else "Duct sizing"]["guid"],
                   "message": message_of[key]["guid"], "objects": [o["guid"] for o in chosen],
                   "text": "%d %ss updated in one step" % (len(chosen), kind), "time": next_time()})

collision_action = new_guid()
RUNS = [
    ("Ducts against pipes, level 2", [("AHU1S", "duct"), ("AHU1E", "duct")], [("RCN", "pipe"), ("RCS", "pipe"),
                                                                             ("DCW", "pipe")], 10),
    ("Ventilation against sanitary, shafts", [("AHU2S", "duct"), ("KEX", "duct")], [("DHW", "pipe"), ("WW", "pipe"),
                                                                                  ("DHWC", "pipe")], 8),
    ("Heating against sanitary, plant room", [("HS01", "pipe"), ("HS01", "valve")], [("DCW", "pipe"),
                                                                                   ("DHW", "valve")], 6),
]
runs = []
for run_name, first_side, second_side, count in RUNS:
    clashes = []
    for _ in range(count):
        side_a = rng.choice(first_side)
        side_b = rng.choice(second_side)
        a = rng.choice(objects_of[side_a[0]][side_a[1]])
        b = rng.choice(objects_of[side_b[0]][side_b[1]])
        overlap = rng.randint(5, 120)
        clash = {"guid": new_guid(), "text": "%s intersects %s by %d mm" % (a["name"], b["name"], overlap),
                 "objects": [a["guid"], b["guid"]]}
        if rng.random() < 0.25:
            clash["read"] = True
        clashes.append(clash)
    runs.append({"guid": new_guid(), "name": run_name, "clashes": clashes})

document = {
    "format": "qor-issue-log",
    "version": 1,
    "name": "Hospital wing B",
    "activeModel": models["hvac"]["guid"],
    "models": list(models.values()),
    "systemTypes": list(system_types.values()),
    "systems": [{"guid": s["guid"], "name": s["name"], "systemType": system_types[s["type"]]["guid"],
                 "model": models[s["model"]]["guid"]} for s in systems.values()],
    "actions": list(actions.values()),
    "messages": messages,
    "objects": objects,
    "issues": issues,
    "collisionDetection": {"action": collision_action, "name": "Collision detection", "runs": runs},
}

target = pathlib.Path(__file__).with_name("hvac-plant.json")
target.write_text(json.dumps(document, indent=1, ensure_ascii=False) + "\n", encoding="utf-8")
print("%s: %d issues, %d objects, %d clashes" % (target.name, len(issues), len(objects),
                                               sum(len(r["clashes"]) for r in runs)))
