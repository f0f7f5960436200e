// A small static server for the page's folder, on 127.0.0.1 only.
// Usage: node serve.mjs FOLDER [PORT]   (port 0 or none: any free one)
// Prints the page's URL once it listens.

import {createReadStream, promises as fs} from "node:fs";
import http from "node:http";
import path from "node:path";
import {pathToFileURL} from "node:url";

const types = {
  ".html": "text/html; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".png": "image/png",
  ".bmp": "image/bmp",
  ".gb": "application/octet-stream",
};

export function serve(folder, port = 0) {
  const root = path.resolve(folder);
  const server = http.createServer(async (request, response) => {
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
    } catch {
      response.writeHead(400).end();
      return;
    }
    if (name.endsWith("/"))
      name += "index.html";
    const file = path.join(root, path.normalize(name));
    if (request.method !== "GET" && request.method !== "HEAD") {
      response.writeHead(405).end();
      return;
    }
    if (file !== root && !file.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    try {
      const info = await fs.stat(file);
      if (!info.isFile())
        throw new Error("not a file");
      response.writeHead(200, {
        "Content-Type": types[path.extname(file)] || "application/octet-stream",
        "Content-Length": info.size,
      });
      if (request.method === "HEAD")
        response.end();
      else
        createReadStream(file).pipe(response);
    } catch {
      response.writeHead(404, {"Content-Type": "text/plain"}).end("Not found\n");
    }
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", () => resolve(server));
  });
}

if (process.argv[1] && import.meta.url === pathToFileURL(path.resolve(process.argv[1])).href) {
  const [folder, port] = process.argv.slice(2);
  if (!folder) {
    console.error("usage: node serve.mjs FOLDER [PORT]");
    process.exit(2);
  }
  try {
    const server = await serve(folder, Number(port || 0));
    console.log(`http://127.0.0.1:${server.address().port}/`);
  } catch (error) {
    console.error(error.code === "EADDRINUSE" ? `Port ${port} is taken: give another one.` : error.message);
    process.exit(1);
  }
}
