#!/usr/bin/env python3
"""Writes the work-order target's large seeds into the folder given: a list
answer and a plates answer of the service's shape, each just under the
client's largest answer (8 MiB), with the many small nested objects that a
reader cutting them out of the text one by one takes minutes over."""
import os
import sys

CAP = 8 * 1024 * 1024 - 1024


def answer(item):
    parts, size, n = [], 0, 0
    while True:
        text = item(n)
        if size + len(text) + 64 > CAP:
            break
        parts.append(text)
        size += len(text) + 1
        n += 1
    return '{"count":%d,"next":null,"previous":null,"results":[%s]}' % (n, ",".join(parts))


def order(n):
    return ('{"id":%d,"job":{"identifier":"JOB-%d","customer":"ACME"},"description":"Label run","active":true,'
            '"colors":[{"id":1,"name":"Cyan","description":"Process cyan"},'
            '{"id":2,"name":"Black","description":"Process black"}]}' % (n, n))


def plate(n):
    return ('{"id":%d,"workorder":123,"color":{"id":1,"name":"Cyan"},"plate_type":"Flexo 1.14","num_patch":2,'
            '"dot_1_nominal":0.02,"dot_1_reference":0.016,"dot_1_tolerance":0.005,"dot_2_nominal":0.05,'
            '"dot_2_reference":0.04,"dot_2_tolerance":0.005,"frequency":133,"frequency_tolerance":2,'
            '"thickness_reference":0.045,"thickness_tolerance":0.001,"relief_reference":0.02,'
            '"relief_tolerance":0.002}' % n)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, item in (("list_8mib.json", order), ("plates_8mib.json", plate)):
        with open(os.path.join(folder, name), "w", encoding="ascii") as f:
            f.write(answer(item))


if __name__ == "__main__":
    main()
