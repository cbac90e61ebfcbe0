#!/usr/bin/env python3
"""Writes a project of one element animated by N keyframes (its left
position), for timing the editor at scale: gen-keys-project.py N FOLDER.
The project lands at FOLDER/KeysN/KeysN.murel, built on the first example."""
import json
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
count = int(sys.argv[1])
folder = sys.argv[2]
with open(os.path.join(here, '..', 'examples', 'FirstProject', 'FirstProject.murel')) as f:
    project = json.load(f)
scene = project['document']['scenes'][0]
project['document']['resources'] = []
element = scene['children'][0]
scene['children'] = [element]
keys = [{'time': i * 40, 'type': 6, 'value': {'val': i % 500}, 'value_minus': {'val': i % 500}}
        for i in range(count)]
segments = [{'easing_curve': 0, 'has_transition': True} for _ in range(count - 1)]
timeline = scene['timelines']['timelines'][0]
timeline['duration'] = (count - 1) * 40
timeline['respAnims'][0]['animations'] = [{
    'auto_orient': False, 'element_id': element['id'], 'inherit': [],
    'keyframes': [{'duration': (count - 1) * 40, 'elementId': element['id'], 'keyValues': keys,
                   'keyframeSegments': segments, 'type': 2, 'unit': 'px'}]}]
name = 'Keys%d' % count
out = os.path.join(folder, name)
os.makedirs(os.path.join(out, name + '_res'), exist_ok=True)
with open(os.path.join(out, name + '.murel'), 'w') as f:
    json.dump(project, f)
print(os.path.join(out, name + '.murel'))
