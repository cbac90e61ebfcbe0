// request.js: reads one thumbnail request of the host. Pure: the JSON text
// in, a checked request (or null) out, and where the scene sits inside its
// container for the stage alignment.

const isObject = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);
const positive = (v) => typeof v === 'number' && Number.isFinite(v) && v > 0;
const MAX_CSS = 4 * 1024 * 1024;

// The request as the page uses it, or null when any key has the wrong
// kind: sizes and zoom finite and above zero, ids whole numbers.
export const readRequest = (text) => {
  let data = text;
  if (typeof text === 'string') {
    try {
      data = JSON.parse(text);
    } catch {
      return null;
    }
  }
  if (!isObject(data) || !isObject(data.scene)) return null;
  if (!Number.isInteger(data.requestId) || !Number.isInteger(data.scene.id)) return null;
  if (!positive(data.containerW) || !positive(data.containerH) || !positive(data.zoomFactor)) return null;
  if (data.resources !== undefined && !Array.isArray(data.resources)) return null;
  if (data.imageResources !== undefined && !(Array.isArray(data.imageResources) && data.imageResources.every(Number.isInteger))) return null;
  if (data.outputCss !== undefined && (typeof data.outputCss !== 'string' || data.outputCss.length > MAX_CSS)) return null;
  if (data.docAlign !== undefined && !Number.isInteger(data.docAlign)) return null;
  if (data.timeout !== undefined && !(Number.isInteger(data.timeout) && data.timeout >= 0)) return null;
  return {
    requestId: data.requestId,
    sceneId: data.scene.id,
    packet: {
      scene: data.scene,
      resources: data.resources ?? [],
      outputCss: data.outputCss ?? '',
      containerW: data.containerW,
      containerH: data.containerH,
      docAlign: data.docAlign ?? 0,
    },
    imageResources: [...new Set(data.imageResources ?? [])],
    zoom: data.zoomFactor,
    timeout: data.timeout ?? 10000,
  };
};

// Offset of a scene of w x h inside the container for Qt's alignment flags
// (4 centred and 2 right horizontally; 128 centred and 64 bottom vertically).
export const alignScene = ({ containerW, containerH, width, height, align }) => {
  const freeX = Math.max(0, containerW - width);
  const freeY = Math.max(0, containerH - height);
  const left = align & 4 ? freeX / 2 : align & 2 ? freeX : 0;
  const top = align & 128 ? freeY / 2 : align & 64 ? freeY : 0;
  return [left, top];
};

// Resolves true once every url has loaded, false when one fails; the caller
// races it with its time-out. `load(url)` returns a promise of a boolean.
export const waitForImages = async (urls, load) => {
  const results = await Promise.all(urls.map((url) => (url ? load(url) : Promise.resolve(false))));
  return results.every(Boolean);
};
