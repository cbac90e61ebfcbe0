// packets.js: reading the canvas's update packets. A packet is
// {"cmd", "isUndoCmd", "params": [{"type", "value"}, …]}; the readers here
// check each entry's kind and value before the mirror uses it. Pure.

// Parameter kinds as the packets write them.
export const PARAM = { none: 0, int: 1, real: 2, bool: 4, string: 5, object: 7, array: 8, element: 11, scene: 12 };

const isObject = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);

// Every number inside a value is finite (JSON itself cannot carry NaN, but
// 1e400 reads as Infinity).
// Loops, not every() over Object.values(): each packet is checked whole.
export const allFinite = (v) => {
  if (typeof v === 'number') return Number.isFinite(v);
  if (v === null || typeof v !== 'object') return true;
  if (Array.isArray(v)) {
    for (let i = 0; i < v.length; ++i) if (!allFinite(v[i])) return false;
    return true;
  }
  for (const key in v) if (Object.prototype.hasOwnProperty.call(v, key) && !allFinite(v[key])) return false;
  return true;
};

// The packets of one dataChangedToJS call, in order. The canvas sends what
// a command tells the page as one JSON array; a lone packet (text or object)
// is a list of one. Text that is no JSON stays as it is, a packet the
// readers refuse.
export const packetList = (text) => {
  let data = text;
  if (typeof text === 'string') {
    try {
      data = JSON.parse(text);
    } catch {
      return [text];
    }
  }
  return Array.isArray(data) ? data : [data];
};

// What a batch tells the page besides model changes, in the packet form:
// the time shown after an edit (76: time, seeking) and the end of the
// command (41: recompute the scene's place, repaint, and the ticket to
// answer with once the result is drawn, for one the host shows busy for; 0
// when it asks for none). Null for any other packet, and for one of these
// whose entries do not fit.
export const NOTICE = { time: 76, finished: 41 };
export const readNotice = (packet) => {
  if (!isObject(packet) || (packet.cmd !== NOTICE.time && packet.cmd !== NOTICE.finished)) return null;
  const p = parsePacket(packet);
  if (!p) return null;
  const r = reader(p.params);
  if (p.cmd === NOTICE.time) {
    const time = r.int(0);
    return time === undefined ? null : { time, seeking: r.bool(1) === true };
  }
  const ticket = r.int(2);
  return { updateScenePos: r.bool(0) === true, repaint: r.bool(1) === true, drawnTicket: ticket > 0 ? ticket : 0 };
};

// The packet as {cmd, undo, params}, or null when it is not one.
export const parsePacket = (text) => {
  let data;
  try {
    data = typeof text === 'string' ? JSON.parse(text) : text;
  } catch {
    return null;
  }
  if (!isObject(data) || !Number.isInteger(data.cmd)) return null;
  const params = data.params === undefined ? [] : data.params;
  if (!Array.isArray(params) || !params.every((p) => isObject(p) && Number.isInteger(p.type))) return null;
  if (!allFinite(params)) return null;
  return { cmd: data.cmd, undo: data.isUndoCmd === true, params };
};

// Typed reads of entry i; undefined when the entry is missing or of
// another kind. One object with shared methods: every packet makes one.
class Reader {
  constructor(params) {
    this.params = params;
    this.count = params.length;
  }

  at(i, type) {
    const p = this.params[i];
    return p && p.type === type ? p.value : undefined;
  }

  type(i) {
    return this.params[i]?.type;
  }

  int(i) {
    const v = this.at(i, PARAM.int);
    return Number.isInteger(v) ? v : undefined;
  }

  real(i) {
    const v = this.at(i, PARAM.real) ?? this.at(i, PARAM.int);
    return typeof v === 'number' && Number.isFinite(v) ? v : undefined;
  }

  bool(i) {
    const v = this.at(i, PARAM.bool);
    return typeof v === 'boolean' ? v : undefined;
  }

  string(i) {
    const v = this.at(i, PARAM.string);
    return typeof v === 'string' ? v : undefined;
  }

  object(i) {
    const v = this.at(i, PARAM.object);
    return isObject(v) ? v : undefined;
  }

  array(i) {
    const v = this.at(i, PARAM.array);
    return Array.isArray(v) ? v : undefined;
  }

  element(i) {
    const v = this.at(i, PARAM.element);
    return isObject(v) && Number.isInteger(v.id) && Number.isInteger(v.k) ? v : undefined;
  }
}
export const reader = (params) => new Reader(params);

export { isObject };
