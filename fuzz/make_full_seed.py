#!/usr/bin/env python3
"""Writes a round file of the largest size to stdout: 12 realms on 130 x 100 fields, 200 clans
each with all 24 step snapshots (about 5 MB, as a real late game). scripts/fuzz adds it to the
seeds so that the targets start from inputs as large as real files; it is made afresh rather
than kept in the repository."""
import random
import sys

PLAYERS, WIDTH, HEIGHT, CLANS, STEPS = 12, 130, 100, 200, 24
rnd = random.Random(7)
lines = []


def coord(x, y):
    return chr(ord("a") + (x - 1) // 26) + chr(ord("a") + (x - 1) % 26) + "%03d" % y


def clan(p, c):
    at = coord(rnd.randint(1, WIDTH), rnd.randint(1, HEIGHT))
    name = ("Sippe %d-%d" % (p, c)).ljust(25)
    return "%sv%04d0900500305090024%s%s          000000" % (at, rnd.randint(50, 999), name, at)


def section(title, values):
    lines.append(title)
    lines.extend(str(v) for v in values)


def per_player(title, make):
    section(title, [make(p) for p in range(1, PLAYERS + 1)])


def layer(title, symbols):
    section(title, ["".join(rnd.choice(symbols) for _ in range(WIDTH)) for _ in range(HEIGHT)])


section("Programmversion :", ["6.22 Rev.5"])
section("Name der Partie :", ["Grosse Insel"])
section("Zahl der Spieler :", [PLAYERS])
section("Dimension des Spielfelds :", [WIDTH, HEIGHT])
per_player("Spielername real :", lambda p: "Spieler %d" % p)
per_player("Spielernamen :", lambda p: "Name%d" % p)
per_player("Reichnamen :", lambda p: "Reich %d" % p)
per_player("Siegbedingung :", lambda p: 3)
per_player("Strategie-Codes :", lambda p: "12345678901234567890")
for title in ("Feld 1 :", "Feld 2 :", "Feld 3 :", "Feld 4 :"):
    layer(title, ".....wwlqagfjdb" if title != "Feld 2 :" else "......fj")
layer("Fruchtbarkeit :", "0123456789")
layer("maximale Fruchtbarkeit :", "56789")
layer("Magie :", "0123456789")
layer("Hoehe :", "abcdefghij")
layer("Kampffeld :", "....x")
layer("Artefaktefeld :", ".......s")
layer("Einflussfeld :", "abcdefghijklm")
section("Wolken :", ["ab002", "dz050"])
clans = {p: [clan(p, c) for c in range(1, CLANS + 1)] for p in range(1, PLAYERS + 1)}
lines.append("Sippen :")
for p in range(1, PLAYERS + 1):
    lines.append(str(CLANS))
    lines.extend(clans[p])
for step in range(1, STEPS + 1):
    lines.append("Zwischenschritte Sippen %d" % step)
    for p in range(1, PLAYERS + 1):
        lines.append(str(CLANS))
        lines.extend(clans[p])
per_player("Vermehrungsrate :", lambda p: 12)
for kind in ("Vorrat", "Zuwachs", "Verbrauch"):
    for good in ("Nahrungs", "Johoo" if kind != "Vorrat" else "Johoos", "Holz", "Stein", "D\u00fcnger", "Gold",
                 "Edelstein"):
        title = "Johoos :" if good == "Johoos" else "%s-%s :" % (good, kind)
        per_player(title, lambda p: rnd.randint(0, 5000))
lines.append("Artefakte :")
for p in range(1, PLAYERS + 1):
    lines.extend(["2", "Schwert des Nebels", "Ring der Tiefe"])
section("Siedlungen :", [0])
section("magische Befehle :", [0])
per_player("Buendnispartner :", lambda p: "000000000000")
per_player("verfuegbare mag. Befehle :", lambda p: "111111111111111111")
section("Wind :", ["west"])
for title in ("Kaempfe :", "Kontakte :"):
    per_player(title, lambda p: 0)
per_player("Gewonnene K\u00e4mpfe :", lambda p: 0)
per_player("TweetCounter :", lambda p: 0)
lines.append("Mitteilungen :")
for p in range(1, PLAYERS + 1):
    lines.extend(["1", "Willkommen"])
for title in ("Macht-Punktzahlen :", "Ruhm-Punktzahlen :", "Besitz-Punktzahlen :", "Punktzahlen :", "Siegpunkte :"):
    per_player(title, lambda p: 0)
section("Minuten zwischen ZATs :", [1440])
section("ZAT :", ["17.12.2026 20:00"])
sys.stdout.buffer.write(("\r\n".join(lines) + "\r\n").encode("cp1252"))
