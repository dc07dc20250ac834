// A stand-in for the local model server: it answers POST /api/generate and
// GET /api/tags the way Ollama does, records every request it receives, and can
// be told how to answer through rules, so that tests can make it slow, wrong
// or absent.
//
// As a module:  const server = await startModelServer({ port: 0 });
//               server.setRules([...]); server.requests; server.release(); await server.stop();
// As a program: node model-server.mjs [--port N] [--host H] [--port-file FILE]
//               prints "listening PORT" once it accepts connections; FILE, when
//               given, receives the port too (written whole, then renamed).
//
// Control endpoints (both ways):
//   PUT  /control/rules     body: JSON array of rules, replacing the current ones
//   GET  /control/requests  JSON array of {method, path, contentType, body}
//   POST /control/release   answers every request held by a "hold" rule
//   POST /control/reset     no rules, no records, nothing held
//
// A rule applies to the first request that it matches, and to every later one:
//   path         "/api/generate" or "/api/tags"; any path when absent
//   match        a text the request body must contain
//   status       the status to answer (200)
//   response     the generated text of a generate reply
//   body         the exact body to send instead (for malformed or odd replies)
//   hold         true: answer only after a release
//   delayMs      wait this long before sending the status line
//   bodyDelayMs  send status and headers, then wait this long before the body
//   streamBytes  a reply of about this many bytes, made and sent a piece at a
//                time (never held whole): a generate answer whose `response`
//                is that long, or a model list that long
//   endless      true: the same reply that never ends, sent until the client
//                hangs up
// Requests that no rule matches get a plain success: the model list, or the
// answer "Stand-in answer.".

import { createServer } from 'node:http';
import { renameSync, writeFileSync } from 'node:fs';
import { pathToFileURL } from 'node:url';

const MODEL = 'llama3.2:1b';
const DEFAULT_ANSWER = 'Stand-in answer.';

function tagsBody() {
  return JSON.stringify({
    models: [
      {
        name: MODEL,
        model: MODEL,
        modified_at: '2024-09-25T10:00:00.000000000Z',
        size: 1321098329,
        digest: 'baf6a787fdffd633537aa2eb51cfd54cb93ff08e28040095462bb63daf552878',
        details: { format: 'gguf', family: 'llama', parameter_size: '1.2B', quantization_level: 'Q8_0' },
      },
    ],
  });
}

function generateBody(text) {
  return JSON.stringify({
    model: MODEL,
    created_at: new Date().toISOString(),
    response: text,
    done: true,
    done_reason: 'stop',
    context: [128006, 882, 128007],
    total_duration: 1000000,
    eval_count: 3,
  });
}

// A reply as its opening, a piece repeated as often as needed, and its end.
function streamedParts(path) {
  if (path === '/api/tags') {
    const model = `{"name":"${MODEL}","model":"${MODEL}"},`;
    return { head: '{"models":[', piece: model.repeat(Math.ceil(65536 / model.length)), tail: `{"name":"${MODEL}"}]}` };
  }
  return { head: `{"model":"${MODEL}","response":"`, piece: 'x'.repeat(65536), tail: '","done":true}' };
}

// Sends the parts, `bytes` in all or forever, waiting whenever the socket's
// buffer is full, so that memory stays flat however much is sent.
async function sendStreamed(res, path, { bytes, endless }) {
  const { head, piece, tail } = streamedParts(path);
  const pieces = endless ? Infinity : Math.max(0, Math.ceil((bytes - head.length - tail.length) / piece.length));
  const headers = { 'Content-Type': 'application/json; charset=utf-8' };
  if (!endless) headers['Content-Length'] = head.length + pieces * piece.length + tail.length;
  res.writeHead(200, headers);
  const write = (text) =>
    res.write(text)
      ? Promise.resolve()
      : new Promise((resolve) => {
          const done = () => {
            res.off('drain', done);
            res.off('close', done);
            resolve();
          };
          res.on('drain', done);
          res.on('close', done);
        });
  await write(head);
  for (let i = 0; i < pieces && !res.destroyed; i += 1) await write(piece);
  if (!res.destroyed) res.end(tail);
}

function readBody(req) {
  return new Promise((resolve, reject) => {
    const chunks = [];
    req.on('data', (chunk) => chunks.push(chunk));
    req.on('end', () => resolve(Buffer.concat(chunks).toString('utf8')));
    req.on('error', reject);
  });
}

function sendJson(res, status, value) {
  const text = JSON.stringify(value);
  res.writeHead(status, { 'Content-Type': 'application/json', 'Content-Length': Buffer.byteLength(text) });
  res.end(text);
}

export async function startModelServer({ port = 0, host = '127.0.0.1' } = {}) {
  let rules = [];
  const requests = [];
  let held = [];
  const timers = new Set();
  let stopped = false;

  const sleep = (ms) =>
    new Promise((resolve) => {
      const timer = setTimeout(() => {
        timers.delete(timer);
        resolve();
      }, ms);
      timers.add(timer);
    });

  const release = () => {
    const waiting = held;
    held = [];
    for (const resume of waiting) resume();
  };

  const findRule = (path, body) =>
    rules.find((rule) => (rule.path === undefined || rule.path === path) &&
                         (rule.match === undefined || body.includes(rule.match))) ?? {};

  async function answerModelRequest(req, res, path, body) {
    requests.push({ method: req.method, path, contentType: req.headers['content-type'] ?? null, body });
    const rule = findRule(path, body);
    if (rule.hold) await new Promise((resume) => held.push(resume));
    if (rule.delayMs) await sleep(rule.delayMs);
    if (stopped || res.destroyed) return;
    if (rule.streamBytes !== undefined || rule.endless) {
      return sendStreamed(res, path, { bytes: rule.streamBytes ?? 0, endless: rule.endless === true });
    }
    const payload = rule.body ?? (path === '/api/tags' ? tagsBody() : generateBody(rule.response ?? DEFAULT_ANSWER));
    res.writeHead(rule.status ?? 200, {
      'Content-Type': 'application/json; charset=utf-8',
      'Content-Length': Buffer.byteLength(payload),
    });
    if (rule.bodyDelayMs) {
      res.flushHeaders();
      await sleep(rule.bodyDelayMs);
      if (stopped || res.destroyed) return;
    }
    res.end(payload);
  }

  function answerControl(req, res, path, body) {
    if (req.method === 'PUT' && path === '/control/rules') {
      const parsed = JSON.parse(body);
      if (!Array.isArray(parsed)) throw new Error('rules must be an array');
      rules = parsed;
      return sendJson(res, 200, { rules: rules.length });
    }
    if (req.method === 'GET' && path === '/control/requests') return sendJson(res, 200, requests);
    if (req.method === 'POST' && path === '/control/release') {
      const count = held.length;
      release();
      return sendJson(res, 200, { released: count });
    }
    if (req.method === 'POST' && path === '/control/reset') {
      rules = [];
      requests.length = 0;
      release();
      return sendJson(res, 200, {});
    }
    return sendJson(res, 404, { error: 'unknown control request' });
  }

  const server = createServer(async (req, res) => {
    res.on('error', () => {});
    try {
      const path = new URL(req.url, 'http://stand-in').pathname;
      const body = await readBody(req);
      if (path.startsWith('/control/')) return answerControl(req, res, path, body);
      const known = { '/api/generate': 'POST', '/api/tags': 'GET' }[path];
      if (known === undefined) {
        res.writeHead(404, { 'Content-Type': 'text/plain' });
        return res.end('404 page not found');
      }
      if (req.method !== known) {
        res.writeHead(405, { 'Content-Type': 'text/plain' });
        return res.end('405 method not allowed');
      }
      await answerModelRequest(req, res, path, body);
    } catch (error) {
      if (!res.headersSent) sendJson(res, 400, { error: String(error?.message ?? error) });
      else res.destroy();
    }
  });
  server.on('clientError', (_error, socket) => socket.destroy());

  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => {
      server.off('error', reject);
      resolve();
    });
  });

  return {
    port: server.address().port,
    url: `http://${host}:${server.address().port}`,
    get requests() {
      return requests;
    },
    setRules(next) {
      rules = next;
    },
    release,
    // Waits until `count` model requests have arrived (held ones included).
    async waitForRequests(count, timeoutMs = 10000) {
      const deadline = Date.now() + timeoutMs;
      while (requests.length < count) {
        if (Date.now() > deadline) throw new Error(`only ${requests.length} of ${count} requests arrived`);
        await new Promise((resolve) => setTimeout(resolve, 10));
      }
    },
    async stop() {
      stopped = true;
      for (const timer of timers) clearTimeout(timer);
      timers.clear();
      release();
      server.closeAllConnections();
      await new Promise((resolve) => server.close(() => resolve()));
    },
  };
}

function parseFlags(argv) {
  const flags = { port: 0, host: '127.0.0.1', portFile: null };
  for (let i = 0; i < argv.length; i += 1) {
    const value = argv[i + 1];
    if (argv[i] === '--port') flags.port = Number(value);
    else if (argv[i] === '--host') flags.host = value;
    else if (argv[i] === '--port-file') flags.portFile = value;
    else throw new Error(`unknown flag ${argv[i]}`);
    i += 1;
  }
  return flags;
}

if (import.meta.url === pathToFileURL(process.argv[1] ?? '').href) {
  const flags = parseFlags(process.argv.slice(2));
  const server = await startModelServer(flags);
  if (flags.portFile) {
    writeFileSync(`${flags.portFile}.tmp`, String(server.port));
    renameSync(`${flags.portFile}.tmp`, flags.portFile);
  }
  process.stdout.write(`listening ${server.port}\n`);
  const shutDown = () => server.stop().then(() => process.exit(0));
  process.on('SIGTERM', shutDown);
  process.on('SIGINT', shutDown);
}
