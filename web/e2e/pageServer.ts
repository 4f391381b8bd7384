// Serves the built page on 127.0.0.1 with the headers the program sends: its
// policy with the script's hash, no caching, and the page for unknown paths.
import { createHash } from "node:crypto";
import { readdirSync, readFileSync } from "node:fs";
import { createServer, type Server } from "node:http";
import type { AddressInfo } from "node:net";
import { extname, join } from "node:path";
import { distDir } from "./paths";

const PROGRAM_POLICY = "default-src 'self' ipc: http://ipc.localhost; img-src 'self' https: data:; style-src 'self' 'unsafe-inline'";

const contentTypes: Record<string, string> = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
};

function loadFiles() {
  const files = new Map<string, Buffer>([["/index.html", readFileSync(join(distDir, "index.html"))]]);
  for (const name of readdirSync(join(distDir, "assets"))) files.set(`/assets/${name}`, readFileSync(join(distDir, "assets", name)));
  const script = [...files].find(([path]) => path.endsWith(".js"))![1];
  const hash = createHash("sha256").update(script).digest("base64");
  return { files, policy: `${PROGRAM_POLICY}; script-src 'self' 'sha256-${hash}'` };
}

export interface PageServer {
  origin: string;
  close(): Promise<void>;
}

export async function startPageServer(): Promise<PageServer> {
  const { files, policy } = loadFiles();
  const server: Server = createServer((request, response) => {
    const path = new URL(request.url ?? "/", "http://127.0.0.1").pathname;
    const served = files.has(path) ? path : "/index.html";
    const headers: Record<string, string> = {
      "Content-Type": contentTypes[extname(served)] ?? "application/octet-stream",
      "Cache-Control": "no-cache",
    };
    if (served === "/index.html") headers["Content-Security-Policy"] = policy;
    response.writeHead(200, headers).end(files.get(served));
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address() as AddressInfo;
  return {
    origin: `http://127.0.0.1:${port}`,
    close: () => new Promise((resolve) => server.close(() => resolve())),
  };
}
