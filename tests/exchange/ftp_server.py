"""A throwaway FTP server for the exchange tests.

Serves ROOT to one account on a free loopback port, prints the port on its first line of
output and runs until it is killed. With --tls it speaks explicit TLS with a fresh
self-signed certificate (written to CERT, so that the client can trust exactly it).
--read-only refuses every upload; --cut-after N cuts every download after N bytes.
"""
import argparse
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, DTPHandler
from pyftpdlib.servers import FTPServer


def make_certificate(cert_path, key_path):
    from OpenSSL import crypto
    key = crypto.PKey()
    key.generate_key(crypto.TYPE_RSA, 2048)
    cert = crypto.X509()
    cert.set_version(2)
    cert.get_subject().CN = "localhost"
    cert.set_serial_number(1)
    cert.gmtime_adj_notBefore(-3600)
    cert.gmtime_adj_notAfter(24 * 3600)
    cert.set_issuer(cert.get_subject())
    cert.set_pubkey(key)
    cert.add_extensions([
        crypto.X509Extension(b"subjectAltName", False, b"DNS:localhost, IP:127.0.0.1"),
        crypto.X509Extension(b"basicConstraints", True, b"CA:TRUE"),
    ])
    cert.sign(key, "sha256")
    with open(cert_path, "wb") as f:
        f.write(crypto.dump_certificate(crypto.FILETYPE_PEM, cert))
    with open(key_path, "wb") as f:
        f.write(crypto.dump_privatekey(crypto.FILETYPE_PEM, key))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("root")
    parser.add_argument("user")
    parser.add_argument("password")
    parser.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"))
    parser.add_argument("--read-only", action="store_true")
    parser.add_argument("--cut-after", type=int, default=0)
    args = parser.parse_args()

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elr" if args.read_only else "elradfmwMT")

    base = FTPHandler
    if args.tls:
        from pyftpdlib.handlers import TLS_FTPHandler
        make_certificate(*args.tls)
        base = TLS_FTPHandler

    class Handler(base):
        pass

    if args.tls:
        Handler.certfile = args.tls[0]
        Handler.keyfile = args.tls[1]
        Handler.tls_control_required = True
        Handler.tls_data_required = True
        from OpenSSL import SSL
        Handler.ssl_protocol = SSL.TLSv1_2_METHOD

    if args.cut_after:
        limit = args.cut_after

        class CutDTP(Handler.dtp_handler):
            def push_with_producer(self, producer):
                data = b""
                while len(data) < limit:
                    chunk = producer.more()
                    if not chunk:
                        break
                    data += chunk
                self.push(data[:limit])
                self.close_when_done()
                # The whole session goes down, as when the line breaks.
                self.cmd_channel.close_when_done()

        Handler.dtp_handler = CutDTP

    Handler.authorizer = authorizer
    Handler.permit_foreign_addresses = False
    server = FTPServer(("127.0.0.1", 0), Handler)
    print(server.socket.getsockname()[1], flush=True)
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    main()
