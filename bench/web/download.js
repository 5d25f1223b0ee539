// The download of the browser build: every file the page fetches, as stored, as a host that gzips
// (level 6, the common default) would send it, and as the project's server sent it to Chromium on a
// cold load (the bytes on the wire, headers aside), by part: wasm, script, data, page.
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const h = require('../../tests/web/harness');

const partOf = (name) => (name.endsWith('.wasm') ? 'wasm' : name.endsWith('.js') ? 'script'
  : name.endsWith('.data') ? 'data' : 'page');

// Sizes of the build folder's files, by part.
function filesByPart(dir) {
  const parts = {};
  for (const name of fs.readdirSync(dir)) {
    const file = path.join(dir, name);
    // The phone layout's own package: the desktop page never fetches it.
    if (!fs.statSync(file).isFile() || name.startsWith('mervak_phone_classroom.')) continue;
    const body = fs.readFileSync(file);
    const p = (parts[partOf(name)] ||= { raw: 0, gzip: 0, files: [] });
    p.raw += body.length;
    p.gzip += zlib.gzipSync(body, { level: 6 }).length;
    p.files.push(name);
  }
  return parts;
}

// What a cold load moved, from the browser's own network record: bytes received per part.
async function wireBytes(browser, url, waitLoaded) {
  const { Network } = browser.client;
  const byRequest = new Map();
  const parts = {};
  const off = [Network.responseReceived(({ requestId, response }) => byRequest.set(requestId, new URL(response.url).pathname)),
  Network.loadingFinished(({ requestId, encodedDataLength }) => {
    const name = byRequest.get(requestId);
    if (!name) return;
    const p = partOf(name.endsWith('/') ? 'index.html' : name);
    parts[p] = (parts[p] || 0) + encodedDataLength;
  })];
  await Network.enable();
  await Network.clearBrowserCache();
  await browser.client.Page.navigate({ url });
  await waitLoaded();
  await h.sleep(500);  // the last responses' ends
  off.forEach((unsubscribe) => unsubscribe());
  await Network.disable();
  return parts;
}

module.exports = { filesByPart, wireBytes, partOf };
