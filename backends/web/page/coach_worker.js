// The coach's worker: the engine (coach_engine.js, coach_engine.wasm) with
// the stored values, talking to the page by messages only (no shared
// memory, so any static host serves the page). The records' panel has a
// worker of the same script with the records' engine (records_engine.js),
// which fetches the values only for a review.
//   from the page: {start, files, engine, coach}
//                                          the site's files by name, with their versions;
//                                          the engine's name; coach: the values at once
//                  {review, id, history, back}, {review, id, code}, {statistics, id, history}
//                                          the history's bytes
//                  {game, system}          a game begins (the k-th of the game's systems)
//                  {card, game, turn, table (25 numbers), card}
//   to the page:   {ready, coached (bit k: the k-th system), note, message}
//                  {hint, game, turn, position, expected, tied, why}
//                  {expert, game, total}
//                  {reviewed, id, status, text, code}, {statistics, id, status, text}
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

let files = {};
const file = (name) => files[name] || name;

// The engine's module.
async function loadEngine(name) {
  const loaded = new Promise((resolve) => {
    self.Module = {
      locateFile: (wanted) => (wanted.endsWith('.wasm') ? file(name + '.wasm') : wanted),
      onRuntimeInitialized: resolve,
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
    };
  });
  importScripts(file(name + '.js'));
  await loaded;
  engine = Module._coach_engine_new();
  scratch = Module._malloc(SCRATCH);
}

// Every system's stored values, fetched at once and handed to the engine:
// what the coach then says.
async function loadValues() {
  const names = [];
  for (let k = 0; k < Module._coach_engine_systems(); ++k) names.push(textOut(Module._coach_engine_values_file(k)));
  const fetched = await Promise.all(names.map((name) => valuesOf(file('values/' + name + '.gz'))));
  fetched.forEach((values, k) => {
    const at = values.bytes ? copyIn(values.bytes) : textIn(values.why);
    if (values.bytes) Module._coach_engine_load(engine, k, at, values.bytes.length, 0);
    else Module._coach_engine_load(engine, k, 0, -1, at);
    Module._free(at);
  });
  const coached = Module._coach_engine_started(engine, scratch, SCRATCH);
  const [note, said] = textOut(scratch).split('\n');
  return { coached, note, message: said || '' };
}

let engineReady = null, valuesReady = null;
const values = () => valuesReady || (valuesReady = engineReady.then(loadValues));

// A records command of the records' engine on the history's bytes: its
// status and text.
function recordsCommand(call, history) {
  const at = copyIn(history);
  const text = scratch;  // the pointer to the text, in the scratch block
  const status = call(at, history.length, text);
  Module._free(at);
  const written = Module.HEAPU32[text >> 2];
  const said = textOut(written);
  Module._free(written);
  return { status, text: said };
}

async function start(message) {
  files = message.files || {};
  engineReady = loadEngine(message.engine || 'coach_engine');
  await engineReady;
  if (message.coach) {
    postMessage({ ready: true, ...(await values()) });
    work();
  }
}

async function records(message) {
  await engineReady;
  if (message.review && message.code) {
    await values();
    const done = recordsCommand((at, size, text) => Module._coach_engine_review_code(engine, at, text),
                                new TextEncoder().encode(message.code + '\0'));
    postMessage({ reviewed: true, id: message.id, ...done });
  } else if (message.review) {
    await values();
    const done = recordsCommand((at, size, text) => Module._coach_engine_review(engine, at, size, message.back, text),
                                message.history);
    const code = recordsCommand((at, size, text) => Module._coach_engine_share_code(at, size, message.back, text),
                                message.history);
    postMessage({ reviewed: true, id: message.id, ...done, code: code.status === 0 ? code.text : '' });
  } else {
    const done = recordsCommand((at, size, text) => Module._coach_engine_statistics(at, size, text), message.history);
    postMessage({ statistics: true, id: message.id, ...done });
  }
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
  if (message.review || message.statistics) {
    records(message);
    return;
  }
  waiting.push(message);
  if (engine) schedule();
};
