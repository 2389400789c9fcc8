#!/usr/bin/perl
# Writes a small GeoIP database in the MaxMind DB format for the ad server's tests, with
# Debian's MaxMind::DB::Writer (libmaxmind-db-writer-perl): documentation address ranges only.
#   write_geoip_fixture.pl OUT.mmdb
use strict;
use warnings;
use MaxMind::DB::Writer::Tree;

my $out = shift or die "usage: $0 OUT.mmdb\n";

my %types = (
    country      => 'map',
    subdivisions => ['array', 'map'],
    city         => 'map',
    postal       => 'map',
    location     => 'map',
    names        => 'map',
    iso_code     => 'utf8_string',
    en           => 'utf8_string',
    code         => 'utf8_string',
    latitude     => 'double',
    longitude    => 'double',
    time_zone    => 'utf8_string',
);

my $tree = MaxMind::DB::Writer::Tree->new(
    ip_version              => 6,
    record_size             => 28,
    database_type           => 'ShapePuzzle-Test-City',
    languages               => ['en'],
    description             => { en => 'Test ranges of the ad server' },
    map_key_type_callback   => sub { $types{ $_[0] } },
    remove_reserved_networks => 0,
    alias_ipv6_to_ipv4      => 1,
);

# A city record: country, one region, city, postcode, place and time zone.
$tree->insert_network('203.0.113.0/24', {
    country      => { iso_code => 'VN', names => { en => 'Vietnam' } },
    subdivisions => [ { iso_code => 'HN', names => { en => 'Hanoi' } } ],
    city         => { names => { en => 'Hanoi' } },
    postal       => { code => '100000' },
    location     => { latitude => 21.0245, longitude => 105.8412, time_zone => 'Asia/Bangkok' },
});
# IPv6.
$tree->insert_network('2001:db8::/32', {
    country      => { iso_code => 'DE', names => { en => 'Germany' } },
    subdivisions => [ { iso_code => 'BE', names => { en => 'Land Berlin' } } ],
    city         => { names => { en => 'Berlin' } },
    location     => { latitude => 52.5244, longitude => 13.4105, time_zone => 'Europe/Berlin' },
});
# A country-only record, as a country database holds.
$tree->insert_network('198.51.100.0/24', {
    country => { iso_code => 'FR', names => { en => 'France' } },
});

open my $fh, '>:raw', $out or die "$out: $!\n";
$tree->write_tree($fh);
close $fh or die "$out: $!\n";
