// What the browser tests and the frame benchmark share: the build folder served on a free loopback
// port, and Debian's chromium started with WebGL 2 on the CPU (SwiftShader).

import { spawn } from 'node:child_process';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

export const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
export const buildDir = process.env.FB_WEB_BUILD || join(root, 'build-web');
const chromiumPath = process.env.FB_CHROMIUM || '/usr/bin/chromium';

// Serves `dir` on 127.0.0.1; resolves with the address and the server process once it listens.
// Python's server sends .wasm as application/wasm, so the page can compile it while it streams in.
export function startServer(dir = buildDir) {
  return new Promise((resolve, reject) => {
    const code = [
      'import http.server, socketserver, functools, sys',
      'h = functools.partial(http.server.SimpleHTTPRequestHandler, directory=sys.argv[1])',
      'h.func.log_message = lambda *a: None',
      's = socketserver.TCPServer(("127.0.0.1", 0), h)',
      'print(s.server_address[1], flush=True)',
      's.serve_forever()',
    ].join('\n');
    const server = spawn('python3', ['-c', code, dir], { stdio: ['ignore', 'pipe', 'inherit'] });
    server.once('error', reject);
    server.stdout.once('data', (d) => resolve({ url: `http://127.0.0.1:${String(d).trim()}`, server }));
  });
}

export function launchBrowser() {
  return chromium.launch({
    executablePath: chromiumPath,
    args: ['--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--no-sandbox'],
  });
}
