"""A throwaway FTP server for the exchange tests.

Serves ROOT to one account on a free loopback port, prints the port on its first line of
output and runs until it is killed. With --tls it speaks explicit TLS with a fresh
self-signed certificate (written to CERT, so that the client can trust exactly it).
--read-only refuses every upload; --cut-after N cuts every download after N bytes;
--drop-first N closes the data connection of each of the first N downloads before a byte
has gone, as a loaded server sometimes does, and keeps the session;
--die-after-stores N lets N uploads arrive and dies, as when killed, at the next upload or
directory creation; --trickle N sends downloads at N bytes a second; --endless makes every
download an endless stream of zeros, and --announce-size N makes SIZE claim N bytes for
every file (SIZE is not implemented for the endless ones otherwise).
"""
import argparse
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, DTPHandler, ThrottledDTPHandler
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


def tls_data_handler(base):
    """The TLS data connection, mended where pyftpdlib 1.5.7 gets it wrong."""
    import logging

    class TlsData(base):
        # A client may start its TLS handshake on a passive data connection before it sends
        # RETR or STOR. pyftpdlib 1.5.7 takes the early handshake bytes for a dropped
        # connection and resets it; a pending handshake must be read instead, as later
        # pyftpdlib releases do.
        def readable(self):
            return self._ssl_accepting or super().readable()

        # A data connection that closes before its TLS handshake is done never spoke TLS:
        # refuse the transfer rather than report an empty file as received.
        def handle_close(self):
            if self._ssl_requested and not self._ssl_established and not self._closed:
                self._resp = ("522 SSL handshake failed.", logging.getLogger("pyftpdlib").info)
                self.close()
                return
            super().handle_close()

    return TlsData


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("root")
    parser.add_argument("user")
    parser.add_argument("password")
    parser.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"))
    parser.add_argument("--read-only", action="store_true")
    parser.add_argument("--cut-after", type=int, default=0)
    parser.add_argument("--drop-first", type=int, default=0)
    parser.add_argument("--die-after-stores", type=int, default=-1)
    parser.add_argument("--trickle", type=int, default=0)
    parser.add_argument("--endless", action="store_true")
    parser.add_argument("--announce-size", type=int, default=-1)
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
        Handler.dtp_handler = tls_data_handler(Handler.dtp_handler)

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

    if args.drop_first:
        dropped = [0]

        class DroppingDTP(Handler.dtp_handler):
            def push_with_producer(self, producer):
                if dropped[0] < args.drop_first:
                    dropped[0] += 1
                    self.close()
                    return
                super().push_with_producer(producer)

        Handler.dtp_handler = DroppingDTP

    if args.die_after_stores >= 0:
        import os
        stores = [0]
        base_stor = Handler.ftp_STOR
        base_mkd = Handler.ftp_MKD

        def ftp_STOR(self, file, mode="w"):
            if stores[0] >= args.die_after_stores:
                os._exit(0)
            stores[0] += 1
            return base_stor(self, file, mode)

        def ftp_MKD(self, path):
            if stores[0] >= args.die_after_stores > 0:
                os._exit(0)
            return base_mkd(self, path)

        Handler.ftp_STOR = ftp_STOR
        Handler.ftp_MKD = ftp_MKD

    if args.trickle:
        class TrickleDTP(ThrottledDTPHandler):
            write_limit = args.trickle

        Handler.dtp_handler = TrickleDTP

    if args.endless:
        class Zeros:
            def more(self):
                return b"\0" * 65536

        def ftp_RETR(self, file):
            self.push_dtp_data(Zeros(), isproducer=True, cmd="RETR")

        Handler.ftp_RETR = ftp_RETR

    if args.endless or args.announce_size >= 0:
        def ftp_SIZE(self, path):
            if args.announce_size >= 0:
                self.respond("213 %d" % args.announce_size)
            else:
                self.respond("502 SIZE not implemented.")

        Handler.ftp_SIZE = ftp_SIZE

    Handler.authorizer = authorizer
    # A refused login answers at once instead of after pyftpdlib's three seconds.
    Handler.auth_failed_timeout = 0
    Handler.permit_foreign_addresses = False
    server = FTPServer(("127.0.0.1", 0), Handler)
    print(server.socket.getsockname()[1], flush=True)
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    main()
