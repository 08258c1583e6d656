// The coach's worker: the engine (coach_engine.js, coach_engine.wasm) with
// the stored values, talking to the page by messages only (no shared
// memory, so any static host serves the page).
//   from the page: {start, engine, wasm, values: {american, english}}
//                  {game, id, system}      a game begins (0 American, 1 English)
//                  {card, game, turn, table (25 numbers), card}
//   to the page:   {ready, coached (1 American | 2 English), note, message}
//                  {hint, game, turn, position, expected, tied, why}
//                  {expert, game, total}
// Between two pieces of the engine's work the worker takes in the messages
// that came meanwhile, so a new card never waits behind an old question.
'use strict';

let engine = 0;
let scratch = 0;  // a block of the engine's memory for the answers
const SCRATCH = 4096;
const waiting = [];  // messages of the game, oldest first
let game = 0, turn = 0;
let working = false;

const next = new MessageChannel();
next.port1.onmessage = () => work();

// The bytes of a compressed values file, or the reason there are none.
async function valuesOf(url) {
  try {
    const response = await fetch(url);
    if (!response.ok) return { why: 'the page could not fetch it (HTTP ' + response.status + ')' };
    const stream = response.body.pipeThrough(new DecompressionStream('gzip'));
    return { bytes: new Uint8Array(await new Response(stream).arrayBuffer()) };
  } catch (error) {
    return { why: 'the page could not fetch it (' + String(error && error.message || error) + ')' };
  }
}

function copyIn(bytes) {
  const at = Module._malloc(Math.max(1, bytes.length));
  Module.HEAPU8.set(bytes, at);
  return at;
}

function textIn(text) {
  return copyIn(new TextEncoder().encode(text + '\0'));
}

function textOut(at) {
  const heap = Module.HEAPU8;
  let end = at;
  while (heap[end] !== 0) ++end;
  return new TextDecoder().decode(heap.subarray(at, end));
}

async function start(message) {
  const loaded = new Promise((resolve) => {
    self.Module = {
      locateFile: (name) => (name.endsWith('.wasm') ? message.wasm : name),
      onRuntimeInitialized: resolve,
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
    };
  });
  const values = Promise.all([valuesOf(message.values.american), valuesOf(message.values.english)]);
  importScripts(message.engine);
  await loaded;
  const [american, english] = await values;
  engine = Module._coach_engine_new();
  scratch = Module._malloc(SCRATCH);
  const blocks = [];
  const argumentsOf = (file) => {
    if (!file.bytes) {
      const why = textIn(file.why);
      blocks.push(why);
      return [0, -1, why];
    }
    const at = copyIn(file.bytes);
    blocks.push(at);
    return [at, file.bytes.length, 0];
  };
  const coached = Module._coach_engine_start(engine, ...argumentsOf(american), ...argumentsOf(english), scratch, SCRATCH);
  for (const at of blocks) Module._free(at);
  const [note, said] = textOut(scratch).split('\n');
  postMessage({ ready: true, coached, note, message: said || '' });
  work();
}

function takeIn(message) {
  if (message.game !== undefined && message.system !== undefined) {
    game = message.game;
    turn = 0;
    Module._coach_engine_new_game(engine, message.system);
  } else if (message.card !== undefined) {
    if (message.game !== game) return;
    turn = message.turn;
    const table = scratch >> 2;
    for (let p = 0; p < 25; ++p) Module.HEAP32[table + p] = message.table[p] | 0;
    Module._coach_engine_new_card(engine, scratch, message.card);
  }
}

function work() {
  working = false;
  if (!engine) return;
  while (waiting.length > 0) takeIn(waiting.shift());
  const numbers = scratch >> 2;
  const done = Module._coach_engine_step(engine, scratch);
  if (done === 0) return;
  if (done === 1) {
    const why = scratch + 128 * 4;
    Module._coach_engine_hint(engine, scratch, why, SCRATCH - 128 * 4);
    const heap = Module.HEAP32;
    const tied = [];
    for (let k = 0; k < heap[numbers + 2]; ++k) tied.push(heap[numbers + 3 + k]);
    postMessage({ hint: true, game, turn, position: heap[numbers], expected: heap[numbers + 1], tied,
                  why: textOut(why) });
  } else if (done === 3) {
    postMessage({ expert: true, game, total: Module.HEAP32[numbers] });
  }
  schedule();
}

function schedule() {
  if (working) return;
  working = true;
  next.port2.postMessage(0);
}

onmessage = (e) => {
  const message = e.data;
  if (message.start) {
    start(message);
    return;
  }
  waiting.push(message);
  if (engine) schedule();
};
