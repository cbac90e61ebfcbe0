import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { API_CATEGORIES } from '../api.js';

const resources = new URL('../../../resources/', import.meta.url);
const entries = JSON.parse(readFileSync(new URL('muapidata.json', resources), 'utf8'));

const publicMethods = (cls) =>
  Object.getOwnPropertyNames(cls.prototype).filter((name) => name !== 'constructor' && typeof cls.prototype[name] === 'function');

test('every API data entry is a method of its object with that many parameters', () => {
  for (const entry of entries) {
    assert.equal(typeof entry.name, 'string');
    assert.ok(Array.isArray(entry.params), entry.name);
    for (const key of ['description', 'return_type', 'return_desc']) assert.equal(typeof entry[key], 'string', `${entry.name}.${key}`);
    const cls = API_CATEGORIES[entry.type];
    assert.ok(cls, `${entry.name} has the category ${entry.type}`);
    const method = cls.prototype[entry.name];
    assert.equal(typeof method, 'function', `${cls.name}.${entry.name}`);
    assert.equal(method.length, entry.params.length, `${cls.name}.${entry.name} parameters`);
    for (const p of entry.params) for (const key of ['name', 'type', 'description']) assert.equal(typeof p[key], 'string');
  }
});

test('every public method of the API objects has an entry', () => {
  for (const [type, cls] of Object.entries(API_CATEGORIES)) {
    const documented = new Set(entries.filter((e) => e.type === Number(type)).map((e) => e.name));
    for (const name of publicMethods(cls)) assert.ok(documented.has(name), `${cls.name}.${name} is documented`);
  }
});

// The exporter's comment removal: one scan, naive about strings.
const stripComments = (text) => {
  let out = '';
  let state = 'code';
  for (let i = 0; i < text.length; ++i) {
    const c = text[i];
    const next = i + 1 < text.length ? text[i + 1] : c;
    if (state === 'code') {
      if (c === '/' && next === '/') {
        state = 'line';
      } else if (c === '/' && next === '*') {
        state = 'block';
      } else out += c;
    } else if (state === 'line') {
      if (c === '\n') state = 'code';
    } else if (c === '*' && next === '/') {
      state = 'code';
      i += 1;
    }
  }
  return out.trim();
};

test('the scope script survives the exporter and declares only documented names', () => {
  const raw = readFileSync(new URL('canvas/muscopeinjection.js', resources), 'utf8');
  const script = stripComments(raw);
  assert.ok(script.endsWith(';') || script.endsWith('}'));
  assert.ok(!script.includes('//') && !script.includes('/*'));
  // Top-level declarations are what user functions see.
  const declared = [...script.matchAll(/^(?:var|let|const|function)\s+([A-Za-z_$][\w$]*)/gm)].map((m) => m[1]);
  const documented = new Set(entries.filter((e) => e.type === 1).map((e) => e.name));
  assert.ok(declared.length > 0);
  for (const name of declared) assert.ok(documented.has(name), `${name} is documented`);
  const calls = [];
  const Murel = { getDocument: (data) => (calls.push(data), 'the document') };
  const body = `var docData = {"v": 3};\n\t${script.replace(/\n/g, '\n\t')}var f = [];\n\treturn [getDocument(), docData];`;
  const [result, docData] = new Function('Murel', body)(Murel);
  assert.equal(result, 'the document');
  assert.equal(calls[0], docData);
  // The preloader part has no docData: the script still runs.
  const preloader = new Function('Murel', `var preloaderDocData = {};\n${script}\nreturn getDocument();`);
  assert.equal(preloader(Murel), 'the document');
});
