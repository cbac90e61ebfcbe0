// symbols.js: every symbol element plays its symbol with a player of its
// own (scenes, timelines, events), nested in the player of its scene. It
// stays paused at its start until "ap", an action or a playback starts it.

import { createPlayer, setSymbolFactory, watchMainTimeline } from './player.js';

export const createSymbolPlayer = (node, parent, env) => {
  const host = node.symbol;
  if (!host || !host.data) return null;
  const player = createPlayer({ data: host.data, host, env, parent, symbolNode: node });
  watchMainTimeline(player);
  player.activateScene(0, null, false);
  return player;
};

setSymbolFactory(createSymbolPlayer);
